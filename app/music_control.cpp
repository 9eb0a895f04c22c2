#include "app/music_control.h"

#include <algorithm>
#include <string>

#include "app/error_report.h"
#include "app/main_menu.h"
#include "app/reader_graphics.h"
#include "app/reader_state.h"
#include "platform/dos/console.h"
#include "player/sequencer.h"
#include "player/song.h"
#include "sound/output_device.h"

namespace app {

uint8_t MasterVolume = 127;

namespace {

// Created by StartMusic and reused by every song change. A normal run never
// destroys it: its memory belongs to heaps that are gone by the time static
// objects are destroyed.
player::Song* the_song = nullptr;

bool Playable(const player::Song& song) {
  return static_cast<uint8_t>(song.LoadStatus) <=
         static_cast<uint8_t>(player::LoadStatus::Truncated);
}

void SetAllChannels(uint8_t level) {
  for (auto& channel : player::Sequencer().ChannelVolumes) channel = level;
}

// The whole song, from its first order to its own restart position.
void StartWholeSong(player::Song& song) {
  player::Sequencer().StartOrderRequest = 0;
  player::Sequencer().LoopOrderRequest = 0;
  player::Sequencer().EndOrderRequest = 0;
  player::StartSong(song);
}

std::string SongPath(uint8_t n) {
  const ReaderState& reader = Reader();
  return std::string(reader.MusicDir.str()) + std::string(reader.SongNames[n - 1].str());
}

}  // namespace

int StartMusic(std::string_view path, std::string_view member_name) {
  const std::string song_path(path.substr(0, 79));
  const std::string member(member_name.substr(0, 79));
  player::Sequencer().LoopAlways = 1;
  sound::OutputDevice* device = sound::FindDevice(sound::Output().SelectedDeviceName.str());
  if (device == nullptr) device = sound::FindDevice("SPEAKER");
  sound::SelectDevice(device);
  player::ApplyMixRate(sound::Output().MixRate);
  player::Sequencer().MaxMixRate = player::Sequencer().OutputRate;
  SetAllChannels(MasterVolume);

  the_song = new player::Song();
  player::Song& song = *the_song;
  song.SetMemberName(member);
  song.Load(song_path);
  if (!Playable(song)) {
    ShutDownGraphics();
    platform::WriteLn();
    platform::Write("ERRO lendo o arquivo : " + song_path);
    platform::WriteLn();
    ReportIoError(song.LoadErrorInfo, song_path);
    delete the_song;
    the_song = nullptr;
    return 1;
  }
  StartWholeSong(song);
  MainMenu();
  player::StopSong();
  sound::StopOutput();
  return 0;
}

void ChangeSong(int step) {
  ReaderState& reader = Reader();
  if (!reader.MusicOn || the_song == nullptr) return;
  const int n = reader.CurrentSong + step;
  if (n > reader.SongCount || n < 1) return;
  reader.CurrentSong = static_cast<uint8_t>(n);
  player::StopSong();
  player::Song& song = *the_song;
  // Each load starts with an empty member name, so an archive's members are
  // taken in turn as the loader intends.
  song.SetMemberName("");
  song.Load(SongPath(reader.CurrentSong));
  if (Playable(song)) {
    StartWholeSong(song);
    return;
  }
  // At the end of the list the search turns back; below the first song it
  // stops, and the music stays stopped until a change succeeds.
  if (n + step > reader.SongCount) {
    ChangeSong(-step);
  } else {
    ChangeSong(step);
  }
}

void StepVolume(int step) {
  if (!Reader().MusicOn) return;
  MasterVolume = static_cast<uint8_t>(std::clamp(int{MasterVolume} + step, 0, 255));
  SetAllChannels(MasterVolume);
}

}  // namespace app
