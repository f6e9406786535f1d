; A VBlank wait that reads PPUStat twice a round.
;
;   BIT PPUSTATUS / BIT PPUSTATUS / eight NOPs / BPL
;
; The first read clears the flag, so the wait ends only in a round whose
; second read is the first to see it. A round is 27 cycles: were every
; scanline to start with a full budget, whatever instruction overshot the
; last one, each line would begin at the first read and the wait would never
; end. With the overshoot owed by the next line the lines begin at moving
; points of the round, and the wait ends within a few frames. The verdict is
; printed once it has.

.include "nes.inc"

nes_header MIRROR_VERTICAL
.export main, nmi

.rodata
palette:
    verdict_palette

texts:
    text $2042, "BIT, BIT, BPL WAIT FOR VBLANK"
    end_of_texts
passed: .byte "VBLANK WAIT PASSED", 0

.code

wait_vblank_twice_a_round:
:   bit PPUSTATUS
    bit PPUSTATUS
    .repeat 8
    nop
    .endrepeat
    bpl :-
    rts

main:
    prepare_screen palette, texts
    jsr wait_vblank_twice_a_round
    ppu_address $2082
    point_at passed
    jsr print_string
    jsr start_rendering
:   jmp :-

nmi:
    pha
    jsr scroll_home
    pla
    rti
