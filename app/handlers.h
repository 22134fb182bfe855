// The program's three event handlers. Each reads what it needs from the
// units at the moment of the click and keeps nothing between calls.
#pragma once

#include "model/binding.h"

namespace qingwu {

// Click of 按钮1: shows the price of the offer checked on the current page.
void PriceHandler();
// Click of 超级按钮2: opens the vendor's self-service order page.
void MediaLinkHandler();
// Click of 超级按钮1: opens a QQ chat with the vendor.
void ChatLinkHandler();

// The handlers by the references the window definition uses.
HandlerTable ProgramHandlers();

// The two URLs the link handlers hand to the shell.
extern const char kMediaUrl[];
extern const char kChatUrl[];

}  // namespace qingwu
