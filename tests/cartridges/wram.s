; Cartridge RAM at $6000-$7FFF without the battery bit.
;
; The header has no battery bit, yet the RAM must answer: many games keep
; their work data (here and there a whole font) in it. The program writes a
; different byte at the start, the middle and the end of the 8 KB, reads all
; three back and prints the verdict.

.include "nes.inc"

nes_header MIRROR_VERTICAL
.export main, nmi

.rodata
palette:
    verdict_palette

addresses_low:  .byte <$6000, <$7000, <$7FFF
addresses_high: .byte >$6000, >$7000, >$7FFF
values:         .byte $A5, $3C, $81
CHECKS = 3

texts:
    text $2042, "CARTRIDGE RAM, NO BATTERY BIT"
    end_of_texts
passed: .byte "WORK RAM TESTS PASSED", 0
failed: .byte "WORK RAM TESTS FAILED", 0

.code

; Leaves the number of bytes that did not read back in temp.
check_ram:
    ldx #0
:   lda addresses_low, x
    sta ptr
    lda addresses_high, x
    sta ptr+1
    ldy #0
    lda values, x
    sta (ptr), y
    inx
    cpx #CHECKS
    bne :-
    ldx #0
    stx temp
:   lda addresses_low, x
    sta ptr
    lda addresses_high, x
    sta ptr+1
    ldy #0
    lda (ptr), y
    cmp values, x
    beq :+
    inc temp
:   inx
    cpx #CHECKS
    bne :--
    rts

main:
    prepare_screen palette, texts
    jsr check_ram
    print_verdict {lda temp}
    jsr start_rendering
:   jmp :-

nmi:
    pha
    jsr scroll_home
    pla
    rti
