/*
 * Chooses the output channels for each stream, splitting LeftOfPair and RightOfPair seats apart
 * only while both sides have a sounding stream.
 */
#include "platform/audio/internal/placement.h"

namespace platform {

void PlaceStreams(Placement& into) {
  const std::vector<StreamSeat>& seats = into.seats;
  const size_t count = seats.size();
  bool left_sounding = false, right_sounding = false;
  for (const StreamSeat& s : seats) {
    left_sounding = left_sounding || (s.place == AudioPlace::LeftOfPair && s.sounding);
    right_sounding = right_sounding || (s.place == AudioPlace::RightOfPair && s.sounding);
  }
  // If one side falls silent, the other is placed like Centre and not left in one channel.
  const bool paired = left_sounding && right_sounding;
  into.equal_channels = true;
  for (const StreamSeat& s : seats) {
    if (s.channels != 1 || (paired && s.place != AudioPlace::Centre)) into.equal_channels = false;
  }
  into.streams.resize(count);
  for (size_t i = 0; i < count; ++i) {
    const StreamSeat& s = seats[i];
    // equal_channels must be final here: it clears right for every stream, so a lone mono seat
    // gets left only.
    into.streams[i] = {
        .left = !paired || s.place != AudioPlace::RightOfPair,
        .right = !into.equal_channels && (!paired || s.place != AudioPlace::LeftOfPair),
        .one_side = s.channels == 2 && paired && s.place != AudioPlace::Centre,
        .gain = s.gain,
    };
  }
}

}  // namespace platform
