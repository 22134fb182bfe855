#include "platform/handles.h"

namespace qingwu::platform {

#ifdef QINGWU_COUNT_HANDLES
namespace {
LiveHandles g_live;  // one GUI thread: no locking
}
namespace detail {
void CountGdi(int delta) {
  g_live.gdi += delta;
}
void CountUser(int delta) {
  g_live.user += delta;
}
void CountDeadFree() {
  ++g_live.dead_frees;
}
}  // namespace detail
LiveHandles CountLiveHandles() {
  return g_live;
}
#else
namespace detail {
void CountGdi(int) {}
void CountUser(int) {}
void CountDeadFree() {}
}  // namespace detail
LiveHandles CountLiveHandles() {
  return {};
}
#endif

}  // namespace qingwu::platform
