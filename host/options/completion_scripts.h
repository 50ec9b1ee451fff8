// SPDX-License-Identifier: MIT
// The zsh and fish completions of quorvex's and quorvex-render's options.
#pragma once

#include <string>
#include <string_view>

// The text of the zsh completion function _quorvex (both programs), and of fish's completion
// file of one program ("quorvex" or "quorvex-render").
std::string zshCompletion();
std::string fishCompletion(std::string_view program);
