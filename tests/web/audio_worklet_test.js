// The page's audio worklet under Node, fed faster and slower than it plays
// (the machine's clock against the audio clock): its ring stays near its
// fill of the first seconds, nothing is dropped or underrun, and what it
// plays is the frames it was given, in order.
//
//   node audio_worklet_test.js WORKLET.js
'use strict';
const assert = require('assert');
const fs = require('fs');
const vm = require('vm');

let Processor = null;
const scope = {
  AudioWorkletProcessor: class {
    constructor() { this.port = { postMessage() {}, onmessage: null }; }
  },
  registerProcessor: (name, cls) => { Processor = cls; },
};
vm.runInNewContext(fs.readFileSync(process.argv[2], 'utf8'), scope);

function play(speed, seconds) {
  const p = new Processor({ processorOptions: { leadFrames: 2400 } });
  const left = new Float32Array(128);
  const right = new Float32Array(128);
  let given = 0;
  let owed = 0;
  let last = -1;
  let skipped = 0;
  let repeated = 0;
  const fills = [];
  for (let call = 0; call < seconds * 48000 / 128; call++) {
    // The machine makes `speed` frames for each frame played, in blocks.
    owed += 128 * speed;
    if (owed >= 480) {
      const count = Math.floor(owed);
      owed -= count;
      const frames = new Int16Array(count * 2);
      for (let i = 0; i < count; i++, given++) {
        frames[2 * i] = given % 30000;
        frames[2 * i + 1] = -(given % 30000);
      }
      p.port.onmessage({ data: { kind: 'frames', frames } });
    }
    p.process([], [[left, right]]);
    for (let i = 0; i < 128; i++) {
      const v = Math.round(left[i] * 32768);
      if (last < 0 && v === 0) continue;  // not primed yet
      assert.ok(Math.round(right[i] * 32768) === -v || v === 0, "the right channel");
      const step = (v - last + 30000) % 30000;
      if (last >= 0) {
        assert.ok(step <= 2, 'frame ' + v + ' after ' + last);
        if (step === 2) skipped++;
        if (step === 0) repeated++;
      }
      last = v;
    }
    fills.push(p.fill);
  }
  return { p, skipped, repeated, fills };
}

for (const [speed, name] of [[1.001, 'faster'], [0.999, 'slower']]) {
  const { p, skipped, repeated, fills } = play(speed, 120);
  assert.strictEqual(p.underruns, 0, name + ': underruns');
  const settled = fills.slice(fills.length / 2);
  const most = Math.max(...settled);
  const least = Math.min(...settled);
  assert.ok(most < p.capacity, name + ': the ring filled up');
  assert.ok(most - least < 2400, name + ': the fill wandered from ' + least + ' to ' + most);
  // A 0.1 % difference over two minutes is about 5,760 frames.
  if (speed > 1) assert.ok(skipped > 4000 && repeated === 0, name + ': ' + skipped + ' skipped');
  else assert.ok(repeated > 4000 && skipped === 0, name + ': ' + repeated + ' repeated');
  console.log(name + ': fill ' + least + '..' + most + ', ' + skipped + ' skipped, ' +
              repeated + ' repeated');
}
