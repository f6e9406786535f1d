; Sound on VRC6 (mapper 24): the console's pulse 1 at 440.39 Hz, then VRC6's
; pulse 1 at duty 7 (50 %), volume 15, period 253: 1789773 / (16 x 254) =
; 440.39 Hz, as loud as the console's; then the sawtooth, rate 42, period
; 290: 1789773 / (14 x 291) = 439.32 Hz. A frame of silence after each.
; "TONES DONE" at the end.

.include "nes.inc"

nes_board_header 2, 24, MIRROR_VERTICAL

.rodata
texts:
    text $2082, "VRC6 SOUND"
    end_of_texts

.macro chip_write address, value
    .addr address
    .byte value
.endmacro

vrc6_pulse:
    chip_write $9003, $00
    chip_write $9000, $7F
    chip_write $9001, 253
    chip_write $9002, $80
    .addr 0
vrc6_saw:
    chip_write $B000, 42
    chip_write $B001, <290
    chip_write $B002, $80 | >290
    .addr 0
chip_silence:
    chip_write $9002, $00
    chip_write $B002, $00
    .addr 0

tones:
    .addr console_pulse, vrc6_pulse, vrc6_saw
TONE_COUNT = 3

.code
; VRC6 leaves its CHR selects as they were at power-on: the text needs pages 0-7.
chip_start:
    ldx #0
:   txa
    sta $D000, x
    clc
    adc #4
    sta $E000, x
    inx
    cpx #4
    bne :-
    rts

.include "chip_tones.inc"
