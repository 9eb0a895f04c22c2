// The page's audio worklet: plays the machine's 48 kHz stereo mix from a
// ring. Blocks arrive as interleaved 16-bit frames from the page. The
// machine's clock and the audio clock drift apart: when the ring's mean fill
// strays from what it was a few seconds in by more than 10 ms, one frame in
// 512 is skipped (or played twice) until it is back, a 0.2 % change of speed
// nobody hears. An overflow drops the oldest frames, so the delay cannot
// grow; an empty ring plays silence, counts an underrun and waits until the
// ring holds its lead again. With capture on, every block received is also
// kept for the page's tests.
const ADJUST_EVERY = 512;
const DRIFT_FRAMES = 480;
const SETTLE_CALLS = 1125;  // about 3 s of 128-frame calls
class MixPlayer extends AudioWorkletProcessor {
  constructor(options) {
    super();
    const opts = options.processorOptions || {};
    this.lead = opts.leadFrames || 2400;
    this.capacity = Math.max(this.lead * 4, 12000);
    this.ring = new Int16Array(this.capacity * 2);
    this.read = 0;
    this.fill = 0;
    this.primed = false;
    this.underruns = 0;
    this.served = 0;
    this.meanFill = 0;
    this.referenceFill = 0;
    this.calls = 0;
    this.drift = 0;  // +1: skip a frame now and then, -1: play one twice
    this.capture = opts.capture ? [] : null;
    this.port.onmessage = (e) => this.take(e.data);
  }

  take(message) {
    if (message.kind === 'frames') {
      const frames = message.frames;
      if (this.capture) this.capture.push(frames);
      const count = frames.length >> 1;
      for (let i = 0; i < count; i++) {
        if (this.fill === this.capacity) {
          this.read = (this.read + 1) % this.capacity;
          this.fill--;
        }
        const at = ((this.read + this.fill) % this.capacity) * 2;
        this.ring[at] = frames[2 * i];
        this.ring[at + 1] = frames[2 * i + 1];
        this.fill++;
      }
      if (this.fill >= this.lead) this.primed = true;
    } else if (message.kind === 'dump') {
      const blocks = this.capture || [];
      let total = 0;
      for (const b of blocks) total += b.length;
      const all = new Int16Array(total);
      let at = 0;
      for (const b of blocks) { all.set(b, at); at += b.length; }
      this.port.postMessage({ kind: 'capture', frames: all }, [all.buffer]);
    } else if (message.kind === 'status') {
      this.port.postMessage({ kind: 'status', underruns: this.underruns, fill: this.fill,
                              played: this.served });
    }
  }

  followDrift() {
    this.meanFill += (this.fill - this.meanFill) / 64;
    if (!this.primed) return;
    this.calls++;
    if (this.calls === SETTLE_CALLS) this.referenceFill = this.meanFill;
    if (this.calls < SETTLE_CALLS) return;
    const off = this.meanFill - this.referenceFill;
    if (off > DRIFT_FRAMES) this.drift = 1;
    if (off < -DRIFT_FRAMES) this.drift = -1;
    if ((this.drift > 0 && off <= 0) || (this.drift < 0 && off >= 0)) this.drift = 0;
  }

  process(inputs, outputs) {
    this.followDrift();
    const left = outputs[0][0];
    const right = outputs[0][1] || left;
    for (let i = 0; i < left.length; i++) {
      if (!this.primed || this.fill === 0) {
        if (this.primed) this.underruns++;
        this.primed = false;
        left[i] = 0;
        right[i] = 0;
        continue;
      }
      left[i] = this.ring[this.read * 2] / 32768;
      right[i] = this.ring[this.read * 2 + 1] / 32768;
      const adjust = ++this.served % ADJUST_EVERY === 0;
      if (adjust && this.drift < 0) continue;  // this frame again
      const step = adjust && this.drift > 0 && this.fill > 1 ? 2 : 1;
      this.read = (this.read + step) % this.capacity;
      this.fill -= step;
    }
    return true;
  }
}

registerProcessor('vzine-mix', MixPlayer);
