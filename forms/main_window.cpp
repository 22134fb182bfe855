// The main window's definition, as constant data. Rows stand in the order of
// the unit list; loading creates them from the last row back to the second.
#include "forms/main_window.h"

#include "chat_button_png.h"
#include "contact_qr_jpg.h"
#include "forms/main_window_ids.h"
#include "vendor_config.h"

namespace qingwu {
namespace {

// The definition is laid out as a table, by hand.
// clang-format off

using ids::RadioBox;

constexpr WindowSettings kWindow{
    .title = "青梧速览 QQ：" QINGWU_VENDOR_QQ " " QINGWU_VENDOR_SITE_HOST,
};

constexpr Text kPages[] = {"微博粉丝加V", "转发评论", "点赞|阅读|投票", "热门话题", "包月托管"};

constexpr TabSettings kTab{.pages = kPages, .current_page = 0};

// Children page by page, separated by 0; the order within a page is the
// stored order, not the order on screen.
constexpr UnitId kTabChildren[] = {
    RadioBox(4),  RadioBox(3),  RadioBox(2),  RadioBox(1),  kPageSeparator,
    RadioBox(7),  RadioBox(6),  RadioBox(5),  kPageSeparator,
    RadioBox(10), RadioBox(9),  RadioBox(8),  kPageSeparator,
    RadioBox(13), RadioBox(12), RadioBox(11), kPageSeparator,
    RadioBox(17), RadioBox(16), RadioBox(15), RadioBox(14),
};

constexpr RadioBoxSettings Offer(Text caption, Bool32 checked = 0, Colour text = 0x000000) {
  return {.caption = caption, .text_colour = text, .checked = checked};
}

constexpr RadioBoxSettings kOffers[17] = {
    Offer("普通粉：微博普通粉，有掉粉风险，谨慎下单！"),
    Offer("顶级粉：有头像，有博文，有粉丝，活跃更新，半年内掉粉包补3次（补粉数量累计不超过订单加粉总量）", 1),
    Offer("达人粉：大量高质量粉丝+达人号关注，半年内掉粉包补3次（补粉数量累计不超过订单加粉总量）"),
    Offer("微博金V：必须满足下列条件，黄V用户，最近1个月微博直发条数>10条，粉丝数>1万"),
    Offer("刷量转发/评论：只保留转评数量，不显示转评人头像，20分钟后，转评内容会被屏蔽"),
    Offer("高级转发：随机转发语，可以显示转发人头像"),
    Offer("高级评论：人工撰写微博评论，正面引导方向，可以显示转发人头像"),
    Offer("微博点赞：刷量专用，不显示点赞头像，支持微博赞、评论赞、长微博赞。"),
    Offer("高级点赞：可显示头像，有机会冲热门评论，评论赞推荐使用高级赞"),
    Offer("博文阅读：支持普通微博、长微博、微博视频"),
    Offer("话题粉丝关注"),
    Offer("话题讨论量"),
    Offer("话题阅读量：热门话题必备", 0, 0x0000FF),
    Offer("明星套餐：每天维护 2 条微博，自动对新微博 40~50 次顶级转发、10~20 次人工评论、40~50 个点赞。"
          "人工评论：针对微博撰写评论，为您的微博完美呈现真实人气，效果奇佳！"),
    Offer("企业套餐：每天维护 4 条微博，自动对新微博 50~120 次顶级转发、30~60 次人工评论、50~150 个高级赞；"
          "高级赞会显示点赞头像"),
    Offer("阅读套餐：24小时监测，自动对一百条新微博增加3000~5000阅读；可选择原创微博、转发微博、长微博和所有博文四种类型"),
    Offer("定制套餐：将要求告知客服（阅读量、转发量、评论量、点赞量），我们会为您定制专属套餐！"),
};

constexpr TransLabelSettings kPriceLabel{.caption = "价格："};

constexpr ButtonSettings kPriceButton{.caption = "获取最新价格"};

// 宋体, 12 pixels high, normal weight, GB2312 character set.
constexpr LogFontRecord kSongTi12{
    .height = -12, .width = 0, .escapement = 0, .orientation = 0, .weight = 400,
    .italic = 0, .underline = 0, .strike_out = 0, .char_set = 134, .out_precision = 3,
    .clip_precision = 2, .quality = 1, .pitch_and_family = 2, .face_name = "宋体",
};

constexpr SuperBtnSettings kOrderButton{
    .btn_style = BtnStyle::kRaised,
    .font = &kSongTi12,
    .caption = "24 小时自助下单",
    .tool_tip = "今日头条、抖音、快手、小红书、微博、微信 24 小时自助下单",
};

constexpr SuperBtnSettings kChatButton{
    .btn_style = BtnStyle::kFlat,
    .pic_out = {kChatButtonPng, kChatButtonPng_size},
    .font = &kSongTi12,
    .tool_tip = "反馈问题",
};

constexpr PicBoxSettings kQrPicture{.picture = {kContactQrJpg, kContactQrJpg_size}};

constexpr Binding kPriceClick[] = {{kClickEvent, HandlerRef::kPrice}};
constexpr Binding kMediaClick[] = {{kClickEvent, HandlerRef::kMediaLink}};
constexpr Binding kChatClick[] = {{kClickEvent, HandlerRef::kChatLink}};

constexpr UnitEntry OfferEntry(int number, Text name, std::int32_t top, std::int32_t height) {
  return {.settings = &kOffers[number - 1],
          .id = RadioBox(number),
          .name = name,
          .rect = {8, top, 456, height},
          .parent = ids::kTab,
          .tab_stop = true};
}

constexpr UnitEntry kUnits[] = {
    {.settings = &kWindow, .id = ids::kWindowEntry, .name = "", .rect = {50, 50, 495, 398}},
    {.settings = &kPriceLabel, .id = ids::kPriceLabel, .name = "透明标签_价格", .rect = {8, 259, 192, 38}},
    {.settings = &kPriceButton, .id = ids::kPriceButton, .name = "按钮1", .rect = {16, 301, 168, 56},
     .tab_stop = true, .bindings = kPriceClick},
    {.settings = &kOrderButton, .id = ids::kOrderButton, .name = "超级按钮2", .rect = {208, 301, 168, 56},
     .tab_stop = true, .bindings = kMediaClick},
    {.settings = &kChatButton, .id = ids::kChatButton, .name = "超级按钮1", .rect = {253, 265, 77, 22},
     .tab_stop = true, .bindings = kChatClick},
    {.settings = &kQrPicture, .id = ids::kQrPicture, .name = "图片框1", .rect = {383, 264, 95, 95}},
    OfferEntry(17, "单选框17", 184, 56),
    OfferEntry(16, "单选框16", 134, 56),
    OfferEntry(15, "单选框15", 83, 56),
    OfferEntry(14, "单选框14", 32, 56),
    OfferEntry(13, "单选框13", 120, 32),
    OfferEntry(12, "单选框12", 76, 32),
    OfferEntry(11, "单选框11", 32, 32),
    OfferEntry(10, "单选框10", 112, 32),
    OfferEntry(9, "单选框9", 73, 32),
    OfferEntry(8, "单选框8", 35, 32),
    OfferEntry(7, "单选框7", 128, 32),
    OfferEntry(6, "单选框6", 80, 32),
    OfferEntry(5, "单选框5", 32, 32),
    OfferEntry(4, "单选框4", 176, 32),
    OfferEntry(3, "单选框3", 128, 32),
    OfferEntry(2, "单选框2", 80, 32),
    OfferEntry(1, "单选框1", 32, 32),
    {.settings = &kTab, .id = ids::kTab, .name = "选择夹", .rect = {0, 0, 488, 248},
     .children = kTabChildren},
};

constexpr WindowDefinition kMainWindow{ids::kMainWindow, kUnits};

// clang-format on

}  // namespace

const WindowDefinition& MainWindowDefinition() {
  return kMainWindow;
}

}  // namespace qingwu
