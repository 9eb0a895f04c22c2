/*
 * Turns the frames collected in the DMA ring into DSP block commands. At each block end NextBlock
 * sends a waiting time constant, passes BlockFrames to StartBlock, then clears the count and
 * refills the ring for the block after. The lengths kept in DmaOutput() let StartBlock leave out a
 * length the card already has.
 */
#include "sound/sb_blocks.h"

#include "sound/diagnostic_display.h"
#include "sound/dma_ring.h"
#include "sound/out_sb_dma.h"
#include "sound/output_device.h"
#include "sound/sb_access.h"

namespace sound {
namespace {

void WriteLength(uint16_t len, uint16_t polls) {
  WriteDsp(static_cast<uint8_t>(len & 0xFF), polls);
  WriteDsp(static_cast<uint8_t>(len >> 8), polls);
}

}  // namespace

void SetTimeConstant(uint8_t tc) {
  const SbDspState& dsp = Dsp();
  ShowChar('T', 0x04);
  if (dsp.Sb16Found) {
    ShowChar('|', 0x04);
    WriteDsp(0xDA, dsp.DspTimeout);
  }
  WriteDsp(0x40, dsp.DspTimeout);
  WriteDsp(tc, static_cast<uint16_t>(4 * dsp.DspTimeout));
  // Zero means nothing is pending, so clearing it here keeps ApplyPendingTimeConstant from sending
  // the same constant again.
  DmaOutput().PendingTimeConstant = 0;
  if (dsp.Sb16Found) WriteDsp(0x45, dsp.DspTimeout);
}

void ApplyPendingTimeConstant() {
  if (DmaOutput().PendingTimeConstant != 0) SetTimeConstant(DmaOutput().PendingTimeConstant);
}

void StartBlock(uint16_t frames, bool continuing) {
  if (frames < 10) return;
  const SbDspState& dsp = Dsp();
  SbDmaState& out = DmaOutput();
  const uint16_t polls = dsp.DspTimeout;
  uint16_t len = dsp.StereoOutput ? static_cast<uint16_t>(frames * 2) : frames;
  // The DSP takes the byte count less one: 100 frames go out as 99 in mono and 199 in stereo.
  len = static_cast<uint16_t>(len - 1);
  ShowNumber(60, len, 0x70);
  if (dsp.Sb16Found && dsp.StereoOutput) {
    if (continuing && len == out.LastSb16Length) {
      WriteDsp(0x45, polls);
    } else {
      WriteDsp(0xC6, polls);
      WriteDsp(dsp.StereoOutput ? 0x20 : 0x00, polls);
      WriteLength(len, polls);
      out.LastSb16Length = len;
    }
  } else if (dsp.HighSpeed) {
    // 91h reuses the length last set by 48h, so a changed length has to be sent again even when
    // continuing.
    if (len != out.LastBlockLength) continuing = false;
    if (!continuing) {
      WriteDsp(0x48, polls);
      WriteLength(len, polls);
      out.LastBlockLength = len;
      ShowHex(len, 0x30);
    }
    // 91h starts one high-speed block: every block needs it, a version-4
    // card's included, or the card stops after the first.
    WriteDsp(0x91, polls);
  } else {
    // No block that gets here has length 0, so this makes the next high-speed block send its
    // length.
    out.LastBlockLength = 0;
    WriteDsp(0x14, polls);
    WriteLength(len, polls);
    ShowHex(len, 0x30);
  }
}

void NextBlock() {
  SbDmaState& out = DmaOutput();
  ShowChar('l', 0x02);
  if (out.BlockFrames == 0) {
    ++Output().UnderrunCount;
    ShowChar('d', 0x70);
    FillRing();
    FillRing();
    if (out.BlockFrames == 0) {
      Output().OutputIdle = 1;
      return;
    }
  }
  Output().OutputIdle = 0;
  ApplyPendingTimeConstant();
  StartBlock(out.BlockFrames, true);
  // Cleared after StartBlock has used the count and before the fills, which count towards the
  // following block.
  out.BlockFrames = 0;
  FillRing();
  FillRing();
}

}  // namespace sound
