// The window texts as UTF-16, found by geometry rather than by text. They
// must not depend on the locale: the test script runs this suite once under
// zh_CN (code page 936) and once under an English locale (code page 1252).
#include <gtest/gtest.h>

#include "tests/e2e/fixtures.h"
#include "vendor_config.h"

namespace qingwu::e2e {
namespace {

class TextEncoding : public SharedApp {};

TEST_F(TextEncoding, WindowTextsAreUtf16) {
  App& a = app();
  a.SelectPage(0);
  struct Case {
    const char* what;
    HWND hwnd;
    const wchar_t* expected;
  };
  const std::wstring title =
      L"青梧速览 QQ：" + FromUtf8(QINGWU_VENDOR_QQ) + L" " + FromUtf8(QINGWU_VENDOR_SITE_HOST);
  // The radio boxes by their place on page 0, inside the tab control.
  const auto radio_at = [&](int top) {
    return a.FindChildAt(a.tab(), L"BUTTON", RECT{8, top, 464, top + 32}, true);
  };
  const Case cases[] = {
      {"title", a.main(), title.c_str()},
      {"单选框1", radio_at(32), L"普通粉：微博普通粉，有掉粉风险，谨慎下单！"},
      {"单选框4", radio_at(176),
       L"微博金V：必须满足下列条件，黄V用户，最近1个月微博直发条数>10条，粉丝数>1万"},
      {"按钮1", a.price_button(), L"获取最新价格"},
      {"超级按钮2", a.media_link_button(), L"24 小时自助下单"},
      {"超级按钮1", a.chat_button(), L"QQ交谈"},
      {"图片框1", a.pic_box(), L"商家微信二维码：用手机微信扫一扫，加商家为好友"},
  };
  for (const Case& c : cases) {
    ASSERT_NE(c.hwnd, nullptr) << c.what << " not found";
    EXPECT_EQ(U8(a.Text(c.hwnd)), U8(c.expected)) << c.what;
  }
}

TEST_F(TextEncoding, PageCaptionsAreUtf16) {
  for (int page = 0; page < kPageCount; ++page) {
    EXPECT_EQ(U8(app().TabHeaderText(page)), U8(kPageCaptions[page])) << "page " << page;
  }
}

TEST_F(TextEncoding, PriceTextIsUtf16) {
  app().CheckRadio(2);
  EXPECT_EQ(U8(app().ClickPriceButton(L"价格：200元一万微博顶级粉")), "价格：200元一万微博顶级粉");
  app().CheckRadio(17);
  EXPECT_EQ(U8(app().ClickPriceButton(L"\r\n\r\n\r\n点击右侧 QQ 图标，定制维护套餐！")),
            "\r\n\r\n\r\n点击右侧 QQ 图标，定制维护套餐！");
}

}  // namespace
}  // namespace qingwu::e2e
