#!/usr/bin/python3
"""Builds qingwu.exe with a second, valid set of vendor values and checks that
the title, the two URLs, the version block's Comments and the QR code all
carry them, and nothing of the defaults.

    check_second_vendor.py --source-dir DIR --build-dir DIR --toolchain FILE
                           [--cmake CMAKE] [--zbarimg PATH] [unittest args]

Only the program itself is built in its own tree (a few seconds); its
resources are read with check_exe_resources.py.
"""

import argparse
import os
import subprocess
import sys
import unittest

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_vendor_values  # noqa: E402

ARGS = None
EXE = None

# Not the defaults, and near the rules' limits: the longest QQ number, a
# hyphenated host, and the link that once gave a code zbarimg could not read.
SECOND = {
    "QINGWU_VENDOR_QQ": "12345678901",
    "QINGWU_VENDOR_SITE_URL": "https://shop-2.example.net",
    "QINGWU_VENDOR_MEDIA_URL": "http://order.shop-2.example.net/",
    "QINGWU_VENDOR_WECHAT_LINK": "https://u.wechat.example.com/r/QCyEZDz_TddJ8",
}
DEFAULTS = (b"800000000", b"www.example.com", b"media.example.com", b"qingwu-vendor")


def build():
    cmd = [ARGS.cmake, "-S", ARGS.source_dir, "-B", ARGS.build_dir,
           "-DCMAKE_TOOLCHAIN_FILE=" + ARGS.toolchain, "-DCMAKE_BUILD_TYPE=MinSizeRel",
           "-DQINGWU_E2E_TESTS=OFF"] + ["-D%s=%s" % kv for kv in SECOND.items()]
    for step in (cmd, [ARGS.cmake, "--build", ARGS.build_dir, "--target", "qingwu", "-j4"]):
        r = subprocess.run(step, capture_output=True, text=True)
        if r.returncode != 0:
            sys.exit("check_second_vendor: %s failed:\n%s%s" % (" ".join(step[:3]), r.stdout[-3000:], r.stderr))


def read(path):
    with open(path, "rb") as f:
        return f.read()


class SecondVendor(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.exe = read(EXE)

    def test_values_shown(self):
        # title, both URLs, version Comments and the QR code read back
        for name, failure in check_vendor_values.checks(
                EXE, ARGS.build_dir, SECOND["QINGWU_VENDOR_QQ"], SECOND["QINGWU_VENDOR_SITE_URL"],
                SECOND["QINGWU_VENDOR_MEDIA_URL"], SECOND["QINGWU_VENDOR_WECHAT_LINK"], ARGS.zbarimg):
            with self.subTest(name):
                self.assertIsNone(failure)

    def test_qr_code_redrawn(self):
        jpeg = read(os.path.join(ARGS.build_dir, "generated", "assets", "contact_qr.jpg"))
        self.assertNotEqual(jpeg, read(os.path.join(ARGS.source_dir, "resources", "contact_qr.jpg")))

    def test_nothing_of_the_defaults(self):
        for text in DEFAULTS:
            with self.subTest(text):
                self.assertNotIn(text, self.exe)
                self.assertNotIn(text.decode().encode("utf-16-le"), self.exe)


def main():
    global ARGS, EXE
    ap = argparse.ArgumentParser()
    ap.add_argument("--source-dir", required=True)
    ap.add_argument("--build-dir", required=True)
    ap.add_argument("--toolchain", required=True)
    ap.add_argument("--cmake", default="cmake")
    ap.add_argument("--zbarimg", default="zbarimg")
    ARGS, rest = ap.parse_known_args()
    build()
    EXE = os.path.join(ARGS.build_dir, "qingwu.exe")
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
