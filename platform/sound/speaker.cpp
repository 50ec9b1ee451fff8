// SPDX-License-Identifier: MIT
#include "platform/speaker.h"

#include <limits>
#include <vector>

#include "platform/display/screen_view.h"
#include "platform/failure.h"
#include "platform/sound/background_player.h"
#include "platform/sound/music_string.h"
#include "platform/sound/sound_clock.h"
#include "platform/sound/speaker_device.h"

namespace {

// Turns the program's sound requests into timed sounds and hands them to one background player.
// Tones and music strings are checked, converted to seconds and queued; the player's own thread
// sounds them while the caller goes on, unless the music asks to be waited for. The player and the
// music settings live in the plugged Speaker, so plugSpeaker has to come before the calls that use
// them. Configuring replaces the player, and shutting down lets it play out for a limited time
// first.
constexpr double kClockTicksPerSecond = 18.2;
constexpr int kLowestTone = 37, kHighestTone = 32767, kLongestTone = 65535;
// At the end of the program a tone may finish, but nothing holds the exit up for long.
constexpr double kLongestWaitAtEnd = 5;
constexpr double kNoLimit = std::numeric_limits<double>::infinity();

// Not owned: the Speaker must outlive its use here.
constinit Speaker* plugged = nullptr;

Speaker& speaker() { return *plugged; }

// Until it is configured, the speaker is silent but keeps its timing.
BackgroundPlayer& player() {
    Speaker& s = speaker();
    if (!s.player)
        s.player = std::make_unique<BackgroundPlayer>(std::make_unique<SilentOutput>(),
                                                      std::make_shared<MonotonicSoundClock>());
    return *s.player;
}

void waitUntilQuiet() {
    player().waitUntilQuiet([] { presentScreen(); }, kNoLimit);
}

std::vector<Sound> soundsOf(const std::vector<MusicNote>& notes) {
    std::vector<Sound> sounds;
    for (const MusicNote& note : notes) {
        // A pause has zero sounding time and a legato note zero quiet time; the schedule skips
        // such empty sounds.
        sounds.push_back({note.frequency, note.soundSeconds});
        sounds.push_back({0, note.quietSeconds});
    }
    return sounds;
}

}  // namespace

void plugSpeaker(Speaker& speaker) { plugged = &speaker; }

void configureSpeaker(const std::string& mode) { configureSpeaker(mode, std::make_shared<MonotonicSoundClock>()); }

void configureSpeaker(const std::string& mode, std::shared_ptr<SoundClock> clock) {
    // The old output is finished before the new one opens, as both may want the same device or
    // file. If opening throws, no player is left and player() makes a silent one when next needed.
    shutdownSpeaker();
    std::unique_ptr<SoundOutput> output = openSoundOutput(mode);
    speaker().player = std::make_unique<BackgroundPlayer>(std::move(output), std::move(clock));
    speaker().music = MusicSettings{};
}

void consoleBell() {
    waitUntilQuiet();
    presentScreen();
    screenPresenter().ringBell();
}

void soundTone(int frequency, int ticks) {
    // Zero ticks silence the speaker whatever the frequency, so this comes before the range check.
    if (ticks == 0) return player().stop();
    if (ticks < 0 || ticks > kLongestTone || frequency < kLowestTone || frequency > kHighestTone)
        raiseFailure("Illegal function call", failure_at::soundTone);
    // 182 ticks last 10 s. The tone queues behind those still to play.
    player().play({{static_cast<double>(frequency), ticks / kClockTicksPerSecond}});
}

void playMusicString(std::string_view music) {
    MusicSettings& settings = speaker().music;
    // The whole string is read before anything is queued, so a bad one plays nothing.
    const std::vector<MusicNote> notes = parseMusicString(music, settings);
    player().play(soundsOf(notes));
    // Waits for everything queued, including sounds from earlier calls.
    if (!settings.background) waitUntilQuiet();
}

bool speakerSounding() { return player().sounding(); }

void silenceSpeakerAtOnce() { silencePcSpeakerAtOnce(); }

void shutdownSpeaker() {
    Speaker& s = speaker();
    if (!s.player) return;
    s.player->waitUntilQuiet([] {}, kLongestWaitAtEnd);
    s.player->finish();
    s.player.reset();
}
