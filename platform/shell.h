// The shell library's open-URL command.
#pragma once

namespace qingwu::platform {

// Hands the URL to the Windows shell ("open"), owned by a top-level window
// titled exactly "Microsoft Internet Explorer" if one exists. The shell's
// answer is ignored: a URL it cannot open is not the program's error.
void OpenUrl(const char* url);

// The shell call itself, replaceable so tests can record what it is given.
using ShellOpen = void (*)(void* owner, const char* verb, const char* file);
void SetShellOpenForTesting(ShellOpen open);

}  // namespace qingwu::platform
