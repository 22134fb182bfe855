#include <gtest/gtest.h>

#include "app/handlers.h"
#include "fake_platform.h"
#include "vendor_config.h"

namespace qingwu {
namespace {

using testing::FakePlatform;

struct OfferCase {
  friend void PrintTo(const OfferCase& c, std::ostream* os) { *os << "radio box " << c.radio; }
  int page;
  int radio;
  const char* caption;
};

const OfferCase kOffers[] = {
    {0, 1, "价格：80元一万微博普通粉"},
    {0, 2, "价格：200元一万微博顶级粉"},
    {0, 3, "价格：600元一万达人粉"},
    {0, 4, "价格：100元/月 微博金V"},
    {1, 5, "价格：10元两百条 转发量或评论量"},
    {1, 6, "价格：20元一百条 高级转发"},
    {1, 7, "价格：60元一百条 人工评论+转发"},
    {2, 8, "价格：10元两百条刷量点赞"},
    {2, 9, "价格：20元一百条高级点赞"},
    {2, 10, "价格：5元一万阅读|播放"},
    {3, 11, "价格：200元一万话题粉丝"},
    {3, 12, "价格：200元一万话题讨论量"},
    {3, 13, "价格：200元一千万话题阅读量"},
    {4, 14, "\r\n\r\n\r\n\r\n价格：1500元/月 明星套餐"},
    {4, 15, "\r\n\r\n\r\n\r\n价格：3000元/月 企业套餐"},
    {4, 16, "\r\n\r\n\r\n\r\n价格：500元一百条阅读套餐"},
    {4, 17, "\r\n\r\n\r\n点击右侧 QQ 图标，定制维护套餐！"},
};

class PriceHandlerOffer : public ::testing::TestWithParam<OfferCase> {};

TEST_P(PriceHandlerOffer, ResetsThenShowsThePriceOfTheCheckedBox) {
  const OfferCase& offer = GetParam();
  FakePlatform platform;
  platform.SetPage(offer.page);
  platform.SetChecked(offer.radio);

  PriceHandler();

  // The label is reset first, then gets the price; word wrap is written
  // (off) on the first page only, before the tests.
  std::vector<std::string> captions;
  int word_wrap_writes = 0;
  for (const auto& write : platform.writes) {
    ASSERT_EQ(write.unit, ids::kPriceLabel);
    if (write.property == TransLabelProperty::kCaption) captions.push_back(write.text);
    if (write.property == TransLabelProperty::kWordWrap) {
      EXPECT_EQ(write.value, 0);
      EXPECT_EQ(captions.size(), 1u) << "word wrap is written after the reset, before the tests";
      ++word_wrap_writes;
    }
  }
  EXPECT_EQ(captions, (std::vector<std::string>{"价格：", offer.caption}));
  EXPECT_EQ(word_wrap_writes, offer.page == 0 ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(AllOffers, PriceHandlerOffer, ::testing::ValuesIn(kOffers),
                         [](const auto& info) { return "RadioBox" + std::to_string(info.param.radio); });

TEST(PriceHandler, TextsAreGbk) {
  // "价格：" in code page 936; the price table must not be UTF-8.
  const std::string reset = kOffers[0].caption;
  EXPECT_EQ(reset.substr(0, 6), "\xBC\xDB\xB8\xF1\xA3\xBA");
}

struct SituationCase {
  friend void PrintTo(const SituationCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  std::int32_t page;
  std::vector<int> checked;
  const char* caption;
};

class PriceHandlerSituation : public ::testing::TestWithParam<SituationCase> {};

TEST_P(PriceHandlerSituation, EndsWithCaption) {
  const SituationCase& c = GetParam();
  FakePlatform platform;
  platform.SetPage(c.page);
  for (int radio : c.checked) platform.SetChecked(radio);
  PriceHandler();
  EXPECT_EQ(platform.Caption(), c.caption);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PriceHandlerSituation,
    ::testing::Values(SituationCase{"NothingCheckedOnPage", 1, {}, "价格："},
                      SituationCase{"OnlyOtherPagesChecked", 3, {2, 6, 14}, "价格："},
                      SituationCase{"LaterBoxOfPageWins", 0, {1, 4}, "价格：100元/月 微博金V"},
                      SituationCase{"OtherPageIgnored", 1, {2, 5}, "价格：10元两百条 转发量或评论量"},
                      SituationCase{"NoPageSelected", -1, {1, 5, 8, 11, 14}, "价格："},
                      SituationCase{"PageOutOfRange", 5, {14}, "价格："}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PriceHandler, OnlyExactlyOneCountsAsChecked) {
  FakePlatform platform;
  platform.SetPage(0);
  platform.SetChecked(3, 2);  // non-zero, but not 1
  PriceHandler();
  EXPECT_EQ(platform.Caption(), "价格：");
}

TEST(PriceHandler, ReadsOnlyTheCurrentPagesBoxes) {
  FakePlatform platform;
  platform.SetPage(2);
  PriceHandler();
  std::vector<UnitId> boxes;
  for (const auto& [window, unit, property, element] : platform.reads) {
    EXPECT_EQ(window, ids::kMainWindow);
    EXPECT_EQ(element, kWholeProperty);
    if (property == RadioBoxProperty::kChecked) boxes.push_back(unit);
  }
  EXPECT_EQ(boxes, (std::vector<UnitId>{ids::RadioBox(8), ids::RadioBox(9), ids::RadioBox(10)}));
}

TEST(LinkHandlers, OpenTheVendorUrlsAndTouchNoUnit) {
  FakePlatform platform;
  MediaLinkHandler();
  ChatLinkHandler();
  ChatLinkHandler();
  EXPECT_EQ(platform.urls,
            (std::vector<std::string>{
                QINGWU_VENDOR_MEDIA_URL,
                "tencent://message/?uin=" QINGWU_VENDOR_QQ "&Site=" QINGWU_VENDOR_SITE_URL "&Menu=yes",
                "tencent://message/?uin=" QINGWU_VENDOR_QQ "&Site=" QINGWU_VENDOR_SITE_URL "&Menu=yes"}));
  EXPECT_TRUE(platform.writes.empty());
  EXPECT_TRUE(platform.reads.empty());
}

TEST(LinkHandlers, ChatUrlKeepsTheSiteUrlUnencoded) {
  const std::string url = kChatUrl;
  EXPECT_NE(url.find("&Site=https://"), std::string::npos);
  EXPECT_EQ(url.find('%'), std::string::npos);
}

}  // namespace
}  // namespace qingwu
