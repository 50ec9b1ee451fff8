// SPDX-License-Identifier: MIT
// The PC speaker as the virtual PC holds it: the player that sounds its tones and the
// music string's settings, which carry over from one string to the next.
#pragma once

#include <memory>

#include "platform/sound/background_player.h"
#include "platform/sound/music_string.h"

struct Speaker {
    std::unique_ptr<BackgroundPlayer> player;
    MusicSettings music;
};

// The machine plugs its speaker in when it is built.
void plugSpeaker(Speaker& speaker);
