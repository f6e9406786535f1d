; Sound on the Sunsoft 5B (mapper 69): the console's pulse 1 at 440.39 Hz,
; a frame of silence, then the 5B's channel A alone, tone only, period 127,
; volume 12: 1789773 / (32 x 127) = 440.40 Hz, 1.3 dB below the pulse.
; "TONES DONE" at the end.

.include "nes.inc"

nes_board_header 2, 69, MIRROR_VERTICAL

.rodata
texts:
    text $2082, "SUNSOFT 5B SOUND"
    end_of_texts

; $C000 selects the chip's register, $E000 writes it.
.macro chip_register reg, value
    .addr $C000
    .byte reg
    .addr $E000
    .byte value
.endmacro

chip_a_tone:
    chip_register $07, $3E  ; tone A only; no noise
    chip_register $00, 127
    chip_register $01, 0
    chip_register $08, 12
    .addr 0
chip_silence:
    chip_register $08, 0
    .addr 0

tones:
    .addr console_pulse, chip_a_tone
TONE_COUNT = 2

.code
chip_start:
    rts

.include "chip_tones.inc"
