'use strict';
// The player's sound output (an AudioWorklet): plays the blocks the player's worker
// renders, each stamped with its first frame, and reports the frame it plays to the
// worker (which keeps ahead of it) and to the page (which draws what is heard). The page
// moves the last report on by the audio clock, so it hears only when the stream jumps
// (a flush), stalls or plays on again, and now and then: each message is a task on the
// page's thread.
class PlayerOutput extends AudioWorkletProcessor {
  constructor() {
    super();
    this.blocks = [];
    this.offset = 0;
    this.heard = 0;
    this.quanta = 0;
    this.feed = null;
    this.jumped = false;  // a flush since the page's last report
    this.dry = true;      // the last quantum ran out of frames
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
      this.jumped = true;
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
    const dry = i < left.length;
    ++this.quanta;
    // A report is made only when one goes out: this runs every 128 frames.
    const toFeed = this.quanta % 4 === 0 && this.feed;
    const toPage = this.jumped || dry !== this.dry || this.quanta % 64 === 0;
    if (toFeed || toPage) {
      const report = {heard: this.heard, time: currentTime, dry};
      if (toFeed) this.feed.postMessage(report);
      if (toPage) {
        this.port.postMessage(report);
        this.jumped = false;
      }
    }
    this.dry = dry;
    return true;
  }
}
registerProcessor('player-output', PlayerOutput);
