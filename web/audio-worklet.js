// The page's audio worklet: plays the machine's 48 kHz stereo mix from a
// ring. Blocks arrive as interleaved 16-bit frames from the page. An
// overflow drops the oldest frames, so the delay cannot grow; an empty ring
// plays silence, counts an underrun and waits until the ring holds its lead
// again. With capture on, every block received is also kept for the page's
// tests.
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
      this.port.postMessage({ kind: 'status', underruns: this.underruns, fill: this.fill });
    }
  }

  process(inputs, outputs) {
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
      this.read = (this.read + 1) % this.capacity;
      this.fill--;
    }
    return true;
  }
}

registerProcessor('vzine-mix', MixPlayer);
