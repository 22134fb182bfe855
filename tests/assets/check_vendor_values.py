#!/usr/bin/python3
"""Checks that a built qingwu.exe carries the four vendor values: the window
title, the chat and media URLs handed to the shell, the version block's
Comments and the QR code, whose drawing must be in the program and read back
as the link.

    check_vendor_values.py --exe FILE --build-dir DIR --qq QQ --site URL
                           --media URL --link URL [--zbarimg PATH]

Prints one line per check and exits 1 when any fails. The release script runs
it on every release; check_second_vendor.py uses its checks as a module.
"""

import argparse
import os
import subprocess
import sys

sys.dont_write_bytecode = True  # keep the source tree clean

HERE = os.path.dirname(os.path.abspath(__file__))


def title(qq, site):
    """The window title's GBK bytes, as the program holds them."""
    return ("青梧速览 QQ：%s %s" % (qq, site[len("https://"):])).encode("gbk") + b"\0"


def chat_url(qq, site):
    return ("tencent://message/?uin=%s&Site=%s&Menu=yes" % (qq, site)).encode("ascii") + b"\0"


def qr_reading(zbarimg, picture):
    r = subprocess.run([zbarimg, "--quiet", "--raw", "-Sdisable", "-Sqrcode.enable", picture],
                       stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    return r.stdout.decode("ascii", "replace").strip()


def checks(exe_path, build_dir, qq, site, media, link, zbarimg="zbarimg"):
    """[(name, failure or None)] for every vendor value the program shows."""
    with open(exe_path, "rb") as f:
        exe = f.read()
    results = [
        ("title", None if title(qq, site) in exe else "the title is not in the program"),
        ("chat URL", None if chat_url(qq, site) in exe else "the chat URL is not in the program"),
        ("media URL", None if media.encode("ascii") + b"\0" in exe else "the media URL is not in the program"),
    ]
    r = subprocess.run([sys.executable, os.path.join(HERE, "check_exe_resources.py"),
                        "--exe", exe_path, "--qq", qq, "--site-host", site[len("https://"):]],
                       capture_output=True, text=True)
    results.append(("version block", None if r.returncode == 0 else
                    "the version block is wrong: " + (r.stderr.strip().splitlines() or ["?"])[-1]))
    picture = os.path.join(build_dir, "generated", "assets", "contact_qr.jpg")
    with open(picture, "rb") as f:
        drawn = f.read()
    if drawn not in exe:
        results.append(("QR code", "the program does not carry the QR code drawn for its link"))
    else:
        read = qr_reading(zbarimg, picture)
        results.append(("QR code", None if read == link else "the QR code reads %r" % read))
    return results


def main():
    ap = argparse.ArgumentParser()
    for name in ("exe", "build-dir", "qq", "site", "media", "link"):
        ap.add_argument("--" + name, required=True)
    ap.add_argument("--zbarimg", default="zbarimg")
    a = ap.parse_args()
    failed = 0
    for name, failure in checks(a.exe, a.build_dir, a.qq, a.site, a.media, a.link, a.zbarimg):
        print("%s: %s" % (name, failure or "ok"))
        failed += failure is not None
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
