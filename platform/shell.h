// The shell library's open-URL command.
#pragma once

namespace qingwu::platform {

// Hands the URL to the Windows shell ("open"), owned by a top-level window
// titled exactly "Microsoft Internet Explorer" if one exists. The shell's
// answer is ignored: a URL it cannot open is not the program's error.
void OpenUrl(const char* url);

}  // namespace qingwu::platform
