/*
 * Only the console bell acts here; configuring, tones, music and shutdown do nothing.
 */
#include "platform/speaker.h"

#include "platform/machine.h"

void configureSpeaker(const std::string&) {}

void consoleBell() {
    present();
    pc().presenter->ringBell();
}

void soundTone(int, int) {}
void playMusicString(std::string_view) {}
void shutdownSpeaker() {}
