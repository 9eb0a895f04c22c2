// Internal to platform/: the parts of the machine, started in this order by
// the machine core (machine.cpp) and stopped in reverse order. Each part is
// implemented by the file that owns it.
#pragma once

namespace platform {

void StartCore();          // clock, CPU, PIC, PIT, BIOS data area, DOS memory
void StartDosServices();   // file handles, drives, current directory
void StartVideoCard();     // VGA/VESA card, DAC, retrace
void StartSoundDevices();  // speaker, printer-port DACs, sound cards
void StartMouseDriver();   // INT 33h, unless the settings say no driver (VZ_NO_MOUSE=1)
void StartHostBackend();   // SDL window + input, or headless frame store
void StartLiveAudio();     // with the host_audio setting, the sound card listens to the mix
void StartHostAudio();     // the device-PCM mix and the VZ_WAV capture
void StartInputScript();   // VZ_INPUT, terminal keyboard

void StopInputScript();
void StopHostAudio();
void StopLiveAudio();
void StopHostBackend();
void StopMouseDriver();
void StopSoundDevices();
void StopVideoCard();
void StopDosServices();
void StopCore();

}  // namespace platform
