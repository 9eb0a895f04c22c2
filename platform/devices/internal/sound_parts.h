// Internal to the devices room: the sound hardware's parts, started in this
// order by StartSoundDevices (sound_devices.cpp) and stopped in reverse.
#pragma once

namespace platform {

void StartPrinterDacs();  // resistor DACs on the printer ports' data registers
void StopPrinterDacs();
void StartSpeakerModel();  // the PC speaker behind port 61h and timer channel 2
void StopSpeakerModel();
void StartOpl2();  // the AdLib card's FM chip at 388h/389h
void StopOpl2();

}  // namespace platform
