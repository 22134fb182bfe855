#include "app/price_table.h"

#include "forms/main_window_ids.h"

namespace qingwu {
namespace {

using ids::RadioBox;

constexpr OfferPrice kPage0[] = {
    {RadioBox(1), "价格：80元一万微博普通粉"},
    {RadioBox(2), "价格：200元一万微博顶级粉"},
    {RadioBox(3), "价格：600元一万达人粉"},
    {RadioBox(4), "价格：100元/月 微博金V"},
};
constexpr OfferPrice kPage1[] = {
    {RadioBox(5), "价格：10元两百条 转发量或评论量"},
    {RadioBox(6), "价格：20元一百条 高级转发"},
    {RadioBox(7), "价格：60元一百条 人工评论+转发"},
};
constexpr OfferPrice kPage2[] = {
    {RadioBox(8), "价格：10元两百条刷量点赞"},
    {RadioBox(9), "价格：20元一百条高级点赞"},
    {RadioBox(10), "价格：5元一万阅读|播放"},
};
constexpr OfferPrice kPage3[] = {
    {RadioBox(11), "价格：200元一万话题粉丝"},
    {RadioBox(12), "价格：200元一万话题讨论量"},
    {RadioBox(13), "价格：200元一千万话题阅读量"},
};
// The leading line breaks are part of the texts; the label draws on one
// line, so they do not move the price down.
constexpr OfferPrice kPage4[] = {
    {RadioBox(14), "\r\n\r\n\r\n\r\n价格：1500元/月 明星套餐"},
    {RadioBox(15), "\r\n\r\n\r\n\r\n价格：3000元/月 企业套餐"},
    {RadioBox(16), "\r\n\r\n\r\n\r\n价格：500元一百条阅读套餐"},
    {RadioBox(17), "\r\n\r\n\r\n点击右侧 QQ 图标，定制维护套餐！"},
};

constexpr std::span<const OfferPrice> kPages[kPageCount] = {kPage0, kPage1, kPage2, kPage3, kPage4};

}  // namespace

std::span<const OfferPrice> PricesOfPage(int page) {
  if (page < 0 || page >= kPageCount) return {};
  return kPages[page];
}

}  // namespace qingwu
