'use strict';
// The player's sound output (an AudioWorklet): plays the blocks the player's worker
// renders, each stamped with its first frame, and reports the frame it plays to the
// worker (which keeps ahead of it) and to the page (which draws what is heard).
class PlayerOutput extends AudioWorkletProcessor {
  constructor() {
    super();
    this.blocks = [];
    this.offset = 0;
    this.heard = 0;
    this.quanta = 0;
    this.feed = null;
    this.port.onmessage = (e) => {
      this.feed = e.data;
      this.feed.onmessage = (m) => this.take(m.data);
    };
  }

  take(message) {
    if (message.flush) {
      this.blocks.length = 0;
      this.offset = 0;
      this.heard = message.at;
    } else {
      this.blocks.push(message);
    }
  }

  process(inputs, outputs) {
    const [left, right] = outputs[0];
    let i = 0;
    while (i < left.length && this.blocks.length > 0) {
      const b = this.blocks[0];
      const n = Math.min(left.length - i, b.frames - this.offset);
      for (let k = 0; k < n; ++k) {
        left[i + k] = b.samples[2 * (this.offset + k)];
        right[i + k] = b.samples[2 * (this.offset + k) + 1];
      }
      i += n;
      this.offset += n;
      this.heard = b.at + this.offset;
      if (this.offset === b.frames) {
        this.blocks.shift();
        this.offset = 0;
      }
    }
    left.fill(0, i);
    right.fill(0, i);
    if (++this.quanta % 4 === 0) {
      const report = {heard: this.heard, starved: this.blocks.length === 0};
      this.port.postMessage(report);
      if (this.feed) this.feed.postMessage(report);
    }
    return true;
  }
}
registerProcessor('player-output', PlayerOutput);
