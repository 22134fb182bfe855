#!/usr/bin/python3
"""The vendor settings' checks in cmake/vendor.cmake, over a table of values.

    test_vendor_settings.py --source-dir DIR [--cmake CMAKE] [unittest args]

Each case runs the settings file as a CMake script with one value changed;
one case configures the whole project, to show the refusal comes before
anything is built.
"""

import argparse
import os
import subprocess
import sys
import tempfile
import unittest

ARGS = None

QQ, SITE, MEDIA, LINK = ("QINGWU_VENDOR_QQ", "QINGWU_VENDOR_SITE_URL", "QINGWU_VENDOR_MEDIA_URL",
                         "QINGWU_VENDOR_WECHAT_LINK")


def label(n, c="a"):
    return c * n


# A host of exactly 253 characters: three labels of 63, one of 58 and "cn".
HOST_253 = ".".join([label(63, "a"), label(63, "b"), label(63, "c"), label(58, "d"), "cn"])
assert len(HOST_253) == 253

ACCEPTED = [
    (QQ, "10000"),
    (QQ, "99999999999"),
    (SITE, "https://shop.example.net"),
    (SITE, "https://xn--fiq228c.example.cn"),
    (SITE, "https://A-1.B-2.Example.COM"),
    (SITE, "https://" + label(63) + ".com"),
    (SITE, "https://" + HOST_253),
    (SITE, "https://3com.com"),
    (MEDIA, "http://order.example.net/"),
    (MEDIA, "http://" + HOST_253 + "/"),
    (LINK, "https://u.wechat.com/r/AbCdEfGhIjKlMnOpQrStU"),
    (LINK, "https://weixin.qq.com/r/Zz09_-~.XYxy01234567"),
    (LINK, "https://u.wechat.example.com/r/a?b=c&d=e#f%2"),
    (LINK, "https://u.wechat.example.com/r/QCyEZDz_TddJ8"),
]

# (setting, value, words of the rule the message must give)
REFUSED = [
    (QQ, "", "5 to 11 decimal digits"),
    (QQ, "1234", "5 to 11 decimal digits"),
    (QQ, "123456789012", "5 to 11 decimal digits"),
    (QQ, "1" * 3000, "5 to 11 decimal digits"),
    (QQ, "012345", "no leading 0"),
    (QQ, "12345a", "decimal digits"),
    (QQ, "+12345", "decimal digits"),
    (QQ, "١٢٣٤٥", "decimal digits"),
    (SITE, "https://-", "DNS name"),
    (SITE, "https://..", "DNS name"),
    (SITE, "https://localhost", "two or more labels"),
    (SITE, "https://.example.com", "DNS name"),
    (SITE, "https://example.com.", "DNS name"),
    (SITE, "https://a..example.com", "DNS name"),
    (SITE, "https://-shop.example.com", "hyphen"),
    (SITE, "https://shop-.example.com", "hyphen"),
    (SITE, "https://shop.example.-com", "hyphen"),
    (SITE, "https://" + label(64) + ".com", "1 to 63"),
    (SITE, "https://a" + HOST_253, "253 characters"),
    (SITE, "https://" + "a." * 1500 + "com", "253 characters"),
    (SITE, "https://shop_1.example.com", "letters, digits and hyphens"),
    (SITE, "https://1.2.3.4", "no IP address"),
    (SITE, "https://shop.example.com:8443", "DNS name"),
    (SITE, "https://shop.example.com/", "no path"),
    (SITE, "https://shop.example.com/a", "no path"),
    (SITE, "http://shop.example.com", "https://"),
    (SITE, "shop.example.com", "https://"),
    (MEDIA, "http://./", "DNS name"),
    (MEDIA, "http://media.example.com", "path /"),
    (MEDIA, "http://media.example.com/x/", "path /"),
    (MEDIA, "https://media.example.com/", "http://"),
    (MEDIA, "http://-/", "DNS name"),
    (MEDIA, "http://" + "a" * 3000 + ".com/", "253 characters"),
    (LINK, "https://u.wechat.example.com/r/qingwu", "44 bytes"),
    (LINK, "https://u.wechat.example.com/r/qingwu-vendor-x", "44 bytes"),
    (LINK, "http://u.wechat.example.com/r/qingwu-vendor1", "https://"),
    (LINK, 'https://u.wechat.example.com/r/qingwu"vendor', "no quotes"),
    (LINK, "https://u.wechat.example.com/r/qingwu'vendor", "no quotes"),
    (LINK, "https://u.wechat.example.com/r/qingwu\\vendor", "backslashes"),
    (LINK, "https://u.wechat.example.com/r/qingwu vendor", "spaces"),
    (LINK, "https://u.wechat.example.com/r/qingwu;vendor", ";"),
    (LINK, "https://u.wechat.example.com/r/qingwu<vendor", "URL characters"),
    (LINK, "https://u.wechat.example.com/r/qingwu-vend\u00f6", "URL characters"),
    (LINK, "https://-.wechat.example.com/r/qingwu-vendor", "DNS name"),
    (LINK, "https://u.wechat.example.com./qingwu-vendorx", "DNS name"),
]


def check(setting, value, *more):
    """Runs the checks with `setting` = `value` (and further setting, value pairs)."""
    pairs = (setting, value) + more
    defines = ["-D%s=%s" % pairs[i:i + 2] for i in range(0, len(pairs), 2)]
    r = subprocess.run([ARGS.cmake] + defines + ["-P", os.path.join(ARGS.source_dir, "cmake", "vendor.cmake")],
                       capture_output=True, text=True)
    return r.returncode, r.stdout + r.stderr


def refusal_lines(output):
    # The refusal is the one line of the error that names the setting.
    return [line.strip() for line in output.splitlines() if "refused:" in line]


class VendorSettings(unittest.TestCase):
    def test_defaults_accepted(self):
        rc, out = check(QQ, "800000000")
        self.assertEqual(rc, 0, out)

    def test_longest_values_give_a_chat_url_below_the_shell_bound(self):
        rc, out = check(QQ, "99999999999", SITE, "https://" + HOST_253)
        self.assertEqual(rc, 0, out)
        # 23 + 11 + 6 + 8 + 253 + 9; the shell is given at most 320
        self.assertIn("the chat URL has 310 characters", out)

    def test_valid_values_accepted(self):
        for setting, value in ACCEPTED:
            with self.subTest(setting=setting, value=value[:60]):
                rc, out = check(setting, value)
                self.assertEqual(rc, 0, out)

    def test_wrong_values_refused_with_the_setting_and_the_rule(self):
        for setting, value, rule in REFUSED:
            with self.subTest(setting=setting, value=value[:60]):
                rc, out = check(setting, value)
                self.assertNotEqual(rc, 0, out)
                lines = refusal_lines(out)
                self.assertEqual(len(lines), 1, out)
                self.assertTrue(lines[0].startswith(setting + ' "'), lines[0])
                self.assertIn(rule, lines[0])
                # a long value is shown by its start, not whole
                self.assertLess(len(lines[0]), 400, lines[0])

    def test_project_refuses_before_building(self):
        with tempfile.TemporaryDirectory() as build:
            r = subprocess.run([ARGS.cmake, "-S", ARGS.source_dir, "-B", build, "-DQINGWU_VENDOR_QQ=0800"],
                               capture_output=True, text=True)
            self.assertNotEqual(r.returncode, 0)
            self.assertEqual(len(refusal_lines(r.stderr)), 1, r.stderr)
            self.assertIn("QINGWU_VENDOR_QQ", r.stderr)
            self.assertFalse(os.path.exists(os.path.join(build, "generated", "vendor_config.h")))


def main():
    global ARGS
    ap = argparse.ArgumentParser()
    ap.add_argument("--source-dir", required=True)
    ap.add_argument("--cmake", default="cmake")
    ARGS, rest = ap.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
