| Three-channel pattern sequencer for the YM2149, called from an SNDH header.
|
| Each tune's generated source includes this file after its header and defines:
|   music_data        base of every 16-bit offset below
|   song_table        count, then one offset per sub-tune to: speed byte, pad byte,
|                     three offsets to the channels' order lists
|   instrument_table  16-byte records (layout IN_* below)
|   pattern_table     one offset per pattern
|   note_periods      96 tone periods, note 0 = C-0
|
| Order list: (pattern, transpose) byte pairs, then 0xFF and the index to loop to.
| Pattern: one entry per row: 0x00 empty, 0x01..0x5F note + instrument byte,
|          0x7E note off, 0xFF end of pattern.
| Envelope tables (volume, arpeggio, noise): signed bytes, 0x80 + index loops back.
|
| Every address is reached PC-relative, so the file runs wherever it is loaded.
| The sequencer state lives in the zeroed block at the end of the file.

        .equ    YM_SELECT, 0xffff8800

        .equ    IN_VOL, 0               | offset of the volume table
        .equ    IN_ARP, 2               | offset of the arpeggio table (semitones)
        .equ    IN_NOISE, 4             | offset of the noise table, 0 = no noise
        .equ    IN_VDELAY, 6            | frames before vibrato starts
        .equ    IN_VDEPTH, 7            | vibrato depth, 0 = none
        .equ    IN_VSPEED, 8            | vibrato phase step per frame (64 = one cycle)
        .equ    IN_FLAGS, 9             | FLAG_BUZZ, FLAG_NOTONE
        .equ    IN_SWEEP, 10            | period added per frame (drums)
        .equ    IN_SHAPE, 12            | envelope shape of a buzz instrument

        .equ    FLAG_BUZZ, 0
        .equ    FLAG_NOTONE, 1

        .equ    CH_ORDER, 0             | long: start of the order list
        .equ    CH_POS, 4               | word: current order entry
        .equ    CH_PAT, 6               | long: next row of the pattern
        .equ    CH_INS, 10              | long: instrument record
        .equ    CH_VOLI, 14             | word: volume table index
        .equ    CH_ARPI, 16             | word: arpeggio table index
        .equ    CH_NOISEI, 18           | word: noise table index
        .equ    CH_AGE, 20              | word: frames since the note started
        .equ    CH_VPHASE, 22           | word: vibrato phase 0..63
        .equ    CH_SWEEP, 24            | word: accumulated sweep
        .equ    CH_NOTE, 26             | byte: note with transpose
        .equ    CH_TRANS, 27            | byte: transpose of the current pattern
        .equ    CH_ACTIVE, 28           | byte: a note is sounding
        .equ    CH_TRIG, 29             | byte: the note started this row
        .equ    CH_VOL, 30              | byte: output volume 0..15
        .equ    CH_NOISEP, 31           | byte: output noise period, 0 = off
        .equ    CH_PERIOD, 32           | word: output tone period
        .equ    CH_FLAGS, 34            | byte: the instrument's flags
        .equ    CH_SIZE, 36

        .equ    G_TICK, 0               | word: frames left until the next row
        .equ    G_SPEED, 2              | word: frames per row
        .equ    G_RETRIG, 4             | byte: write R13 this frame
        .equ    G_SHAPE, 5              | byte: envelope shape to write
        .equ    G_REGS, 6               | 14 bytes: R0..R13 as sent
        .equ    G_CHANS, 20             | three channel records
        .equ    STATE_SIZE, G_CHANS + 3 * CH_SIZE

| INIT: d0.w = sub-tune, 1-based. Out-of-range numbers play the first one.
sndh_init:
        movem.l d0-d7/a0-a6,-(sp)
        lea     state(pc),a4
        move.l  a4,a0
        move.w  #STATE_SIZE/2-1,d1
1:      clr.w   (a0)+
        dbra    d1,1b
        lea     music_data(pc),a5
        lea     song_table(pc),a0
        move.w  (a0)+,d1
        subq.w  #1,d0
        cmp.w   d1,d0
        bcs.s   2f                      | unsigned: also catches d0 < 0
        moveq   #0,d0
2:      add.w   d0,d0
        move.w  (a0,d0.w),d0
        lea     (a5,d0.w),a0
        moveq   #0,d1
        move.b  (a0),d1
        move.w  d1,G_SPEED(a4)
        move.w  #1,G_TICK(a4)
        addq.l  #2,a0
        lea     G_CHANS(a4),a1
        moveq   #2,d7
3:      move.w  (a0)+,d0
        lea     (a5,d0.w),a2
        move.l  a2,CH_ORDER(a1)
        move.w  #-1,CH_POS(a1)
        bsr     next_order
        lea     CH_SIZE(a1),a1
        dbra    d7,3b
        bsr     ym_silence
        movem.l (sp)+,d0-d7/a0-a6
        rts

| EXIT: all channels quiet.
sndh_exit:
        movem.l d0-d7/a0-a6,-(sp)
        bsr     ym_silence
        movem.l (sp)+,d0-d7/a0-a6
        rts

| PLAY: one frame.
sndh_play:
        movem.l d0-d7/a0-a6,-(sp)
        lea     state(pc),a4
        lea     music_data(pc),a5
        subq.w  #1,G_TICK(a4)
        bne.s   2f
        move.w  G_SPEED(a4),G_TICK(a4)
        lea     G_CHANS(a4),a1
        moveq   #2,d7
1:      bsr     read_row
        lea     CH_SIZE(a1),a1
        dbra    d7,1b
2:      lea     G_CHANS(a4),a1
        moveq   #2,d7
3:      bsr     update_channel
        lea     CH_SIZE(a1),a1
        dbra    d7,3b
        bsr     write_ym
        movem.l (sp)+,d0-d7/a0-a6
        rts

| Mixer all off, volumes 0.
ym_silence:
        lea     YM_SELECT:w,a6
        move.b  #7,(a6)
        move.b  #0xff,2(a6)
        moveq   #8,d0
1:      move.b  d0,(a6)
        move.b  #0,2(a6)
        addq.b  #1,d0
        cmp.b   #11,d0
        bne.s   1b
        rts

| a1 = channel. Moves to the next order entry (looping at 0xFF) and its pattern.
next_order:
        move.l  CH_ORDER(a1),a2
        move.w  CH_POS(a1),d0
        addq.w  #1,d0
1:      move.w  d0,d1
        add.w   d1,d1
        moveq   #0,d2
        move.b  (a2,d1.w),d2
        cmp.b   #0xff,d2
        bne.s   2f
        moveq   #0,d0
        move.b  1(a2,d1.w),d0
        bra.s   1b
2:      move.w  d0,CH_POS(a1)
        move.b  1(a2,d1.w),CH_TRANS(a1)
        lea     pattern_table(pc),a3
        add.w   d2,d2
        move.w  (a3,d2.w),d2
        lea     (a5,d2.w),a3
        move.l  a3,CH_PAT(a1)
        rts

| a1 = channel. Reads one row; a note restarts the instrument.
read_row:
        move.l  CH_PAT(a1),a2
        moveq   #0,d0
        move.b  (a2)+,d0
        cmp.b   #0xff,d0
        bne.s   1f
        bsr     next_order
        bra.s   read_row
1:      tst.b   d0
        beq.s   3f
        cmp.b   #0x7e,d0
        bne.s   2f
        clr.b   CH_ACTIVE(a1)
        bra.s   3f
2:      subq.b  #1,d0                   | row codes count notes from 1
        add.b   CH_TRANS(a1),d0
        move.b  d0,CH_NOTE(a1)
        moveq   #0,d1
        move.b  (a2)+,d1
        lsl.w   #4,d1
        lea     instrument_table(pc),a3
        lea     (a3,d1.w),a3
        move.l  a3,CH_INS(a1)
        clr.l   CH_VOLI(a1)
        clr.l   CH_NOISEI(a1)
        clr.l   CH_VPHASE(a1)
        move.b  #1,CH_ACTIVE(a1)
        move.b  #1,CH_TRIG(a1)
3:      move.l  a2,CH_PAT(a1)
        rts

| a2 = table, d0.w = index. Returns the entry in d1.b and the next index in d0.w.
table_step:
        move.b  (a2,d0.w),d1
        addq.w  #1,d0
        cmp.b   #0x80,(a2,d0.w)
        bne.s   1f
        move.b  1(a2,d0.w),d0
        ext.w   d0
1:      rts

| a1 = channel. Advances the instrument by one frame: volume, pitch, noise.
update_channel:
        tst.b   CH_ACTIVE(a1)
        bne.s   1f
        clr.b   CH_VOL(a1)
        clr.b   CH_NOISEP(a1)
        clr.b   CH_FLAGS(a1)
        rts
1:      move.l  CH_INS(a1),a3
        move.w  IN_VOL(a3),d0
        lea     (a5,d0.w),a2
        move.w  CH_VOLI(a1),d0
        bsr     table_step
        move.w  d0,CH_VOLI(a1)
        move.b  d1,CH_VOL(a1)

        move.w  IN_ARP(a3),d0
        lea     (a5,d0.w),a2
        move.w  CH_ARPI(a1),d0
        bsr     table_step
        move.w  d0,CH_ARPI(a1)
        ext.w   d1
        moveq   #0,d2
        move.b  CH_NOTE(a1),d2
        add.w   d1,d2
        bpl.s   2f
        moveq   #0,d2
2:      cmp.w   #95,d2
        bls.s   3f
        moveq   #95,d2
3:      add.w   d2,d2
        lea     note_periods(pc),a2
        move.w  (a2,d2.w),d3

        clr.b   CH_NOISEP(a1)
        move.w  IN_NOISE(a3),d0
        beq.s   4f
        lea     (a5,d0.w),a2
        move.w  CH_NOISEI(a1),d0
        bsr     table_step
        move.w  d0,CH_NOISEI(a1)
        move.b  d1,CH_NOISEP(a1)

4:      move.w  CH_SWEEP(a1),d0
        add.w   IN_SWEEP(a3),d0
        move.w  d0,CH_SWEEP(a1)
        add.w   d0,d3

        moveq   #0,d0
        move.b  IN_VDEPTH(a3),d0
        beq.s   6f
        moveq   #0,d2
        move.b  IN_VDELAY(a3),d2
        cmp.w   CH_AGE(a1),d2
        bhi.s   6f
        move.w  CH_VPHASE(a1),d1
        moveq   #0,d2
        move.b  IN_VSPEED(a3),d2
        add.w   d2,d1
        and.w   #63,d1
        move.w  d1,CH_VPHASE(a1)
        cmp.w   #32,d1                  | triangle -16..16 over the 64 phases
        bcs.s   5f
        neg.w   d1
        add.w   #64,d1
5:      sub.w   #16,d1
        muls    d0,d1
        muls    d3,d1
        asr.l   #8,d1
        asr.l   #4,d1
        add.w   d1,d3

6:      addq.w  #1,CH_AGE(a1)
        cmp.w   #1,d3
        bge.s   7f
        moveq   #1,d3
7:      cmp.w   #4095,d3
        ble.s   8f
        move.w  #4095,d3
8:      move.w  d3,CH_PERIOD(a1)
        move.b  IN_FLAGS(a3),CH_FLAGS(a1)
        tst.b   CH_TRIG(a1)
        beq.s   9f
        clr.b   CH_TRIG(a1)
        btst    #FLAG_BUZZ,IN_FLAGS(a3)
        beq.s   9f
        move.b  IN_SHAPE(a3),G_SHAPE(a4)
        move.b  #1,G_RETRIG(a4)
9:      rts

| Builds R0..R12 from the three channels and sends them; R13 only when a buzz
| note starts, since every write of R13 restarts the envelope.
write_ym:
        lea     G_REGS(a4),a0
        lea     G_CHANS(a4),a1
        moveq   #0x3f,d4
        moveq   #0,d6
1:      move.b  CH_PERIOD+1(a1),(a0)+
        move.b  CH_PERIOD(a1),(a0)+
        moveq   #0,d0
        move.b  CH_VOL(a1),d0
        beq.s   4f
        btst    #FLAG_NOTONE,CH_FLAGS(a1)
        bne.s   2f
        bclr    d6,d4
2:      move.b  CH_NOISEP(a1),d1
        beq.s   3f
        move.b  d1,G_REGS+6(a4)
        move.w  d6,d1
        addq.w  #3,d1
        bclr    d1,d4
3:      btst    #FLAG_BUZZ,CH_FLAGS(a1)
        beq.s   4f
        moveq   #16,d0
        move.w  CH_PERIOD(a1),d1
        addq.w  #8,d1
        lsr.w   #4,d1
        move.b  d1,G_REGS+11(a4)
        lsr.w   #8,d1
        move.b  d1,G_REGS+12(a4)
4:      move.b  d0,G_REGS+8(a4,d6.w)
        lea     CH_SIZE(a1),a1
        addq.w  #1,d6
        cmp.w   #3,d6
        bne.s   1b
        or.b    #0xc0,d4
        move.b  d4,G_REGS+7(a4)

        lea     YM_SELECT:w,a6
        lea     G_REGS(a4),a0
        moveq   #0,d0
5:      move.b  d0,(a6)
        move.b  (a0)+,2(a6)
        addq.b  #1,d0
        cmp.b   #13,d0
        bne.s   5b
        tst.b   G_RETRIG(a4)
        beq.s   6f
        clr.b   G_RETRIG(a4)
        move.b  #13,(a6)
        move.b  G_SHAPE(a4),2(a6)
6:      rts
