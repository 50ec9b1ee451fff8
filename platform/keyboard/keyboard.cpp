#include "platform/keyboard/keyboard.h"

std::string Keyboard::take() {
    if (queue_.empty()) return {};
    std::string key = std::move(queue_.front());
    queue_.pop_front();
    return key;
}
