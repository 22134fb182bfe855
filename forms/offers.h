// The offers, the one home of what each radio box says, which page it is on
// and what it costs. The tab's pages and child list (main_window.cpp) and
// the price table (app/price_table.cpp) are made from this list.
#pragma once

#include <cstddef>
#include <iterator>

#include "forms/main_window_ids.h"
#include "model/unit_table.h"

namespace qingwu {

inline constexpr Text kPageCaptions[] = {"微博粉丝加V", "转发评论", "点赞|阅读|投票", "热门话题", "包月托管"};
inline constexpr int kPageCount = static_cast<int>(std::size(kPageCaptions));

// What the price label shows at start, and what every click writes first.
inline constexpr Text kResetPrice = "价格：";

struct Offer {
  int page;
  Text caption;  // the radio box's
  Text price;    // what the price label shows when the box is checked
  Bool32 checked = 0;
  Colour text_colour = 0x000000;
};

// 单选框1 … 单选框17, in that order, page by page.
inline constexpr Offer kOffers[] = {
    {0, "普通粉：微博普通粉，有掉粉风险，谨慎下单！", "价格：80元一万微博普通粉"},
    {0, "顶级粉：有头像，有博文，有粉丝，活跃更新，半年内掉粉包补3次（补粉数量累计不超过订单加粉总量）",
     "价格：200元一万微博顶级粉", 1},
    {0, "达人粉：大量高质量粉丝+达人号关注，半年内掉粉包补3次（补粉数量累计不超过订单加粉总量）",
     "价格：600元一万达人粉"},
    {0, "微博金V：必须满足下列条件，黄V用户，最近1个月微博直发条数>10条，粉丝数>1万",
     "价格：100元/月 微博金V"},
    {1, "刷量转发/评论：只保留转评数量，不显示转评人头像，20分钟后，转评内容会被屏蔽",
     "价格：10元两百条 转发量或评论量"},
    {1, "高级转发：随机转发语，可以显示转发人头像", "价格：20元一百条 高级转发"},
    {1, "高级评论：人工撰写微博评论，正面引导方向，可以显示转发人头像", "价格：60元一百条 人工评论+转发"},
    {2, "微博点赞：刷量专用，不显示点赞头像，支持微博赞、评论赞、长微博赞。", "价格：10元两百条刷量点赞"},
    {2, "高级点赞：可显示头像，有机会冲热门评论，评论赞推荐使用高级赞", "价格：20元一百条高级点赞"},
    {2, "博文阅读：支持普通微博、长微博、微博视频", "价格：5元一万阅读|播放"},
    {3, "话题粉丝关注", "价格：200元一万话题粉丝"},
    {3, "话题讨论量", "价格：200元一万话题讨论量"},
    {3, "话题阅读量：热门话题必备", "价格：200元一千万话题阅读量", 0, 0x0000FF},
    // The leading line breaks are part of the texts; the label draws on one
    // line, so they do not move the price down.
    {4,
     "明星套餐：每天维护 2 条微博，自动对新微博 40~50 次顶级转发、10~20 次人工评论、40~50 个点赞。"
     "人工评论：针对微博撰写评论，为您的微博完美呈现真实人气，效果奇佳！",
     "\r\n\r\n\r\n\r\n价格：1500元/月 明星套餐"},
    {4,
     "企业套餐：每天维护 4 条微博，自动对新微博 50~120 次顶级转发、30~60 次人工评论、50~150 个高级赞；"
     "高级赞会显示点赞头像",
     "\r\n\r\n\r\n\r\n价格：3000元/月 企业套餐"},
    {4,
     "阅读套餐：24小时监测，自动对一百条新微博增加3000~"
     "5000阅读；可选择原创微博、转发微博、长微博和所有博文四种类型",
     "\r\n\r\n\r\n\r\n价格：500元一百条阅读套餐"},
    {4, "定制套餐：将要求告知客服（阅读量、转发量、评论量、点赞量），我们会为您定制专属套餐！",
     "\r\n\r\n\r\n点击右侧 QQ 图标，定制维护套餐！"},
};
static_assert(std::size(kOffers) == std::size(ids::kRadioBoxes));

// Offers stand page by page, each page's in one run.
consteval bool OffersInPageOrder() {
  for (std::size_t i = 1; i < std::size(kOffers); ++i) {
    if (kOffers[i].page < kOffers[i - 1].page || kOffers[i].page > kOffers[i - 1].page + 1) return false;
  }
  return kOffers[0].page == 0 && kOffers[std::size(kOffers) - 1].page == kPageCount - 1;
}
static_assert(OffersInPageOrder());

}  // namespace qingwu
