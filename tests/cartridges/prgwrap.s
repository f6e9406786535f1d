; A 16 KB program on a board that selects 32 KB at reset.
;
; GNROM (mapper 66) starts with 8 KB banks 0-3 in the four windows. This
; cartridge has only banks 0 and 1, so banks 2 and 3 are banks 0 and 1 again,
; as on the console, where the board's upper address line goes nowhere: the
; reset vector at $FFFC is the program's own. The program, linked for
; $C000, checks that $8000-$BFFF shows the same bytes and prints the verdict.

.include "nes.inc"

nes_board_header 1, 66, MIRROR_VERTICAL
.export main, nmi

.rodata
palette:
    verdict_palette

texts:
    text $2042, "16 KB PROGRAM ON GNROM"
    end_of_texts
passed: .byte "BANK WRAP TESTS PASSED", 0
failed: .byte "BANK WRAP TESTS FAILED", 0

.code

; Compares the page of `main` with the same page 16 KB lower; X = the
; number of bytes that differ.
check_mirror:
    lda #0
    sta ptr
    sta temp
    lda #>main
    sta ptr+1
    lda #>main - $40
    sta temp+1
    ldx #0
    ldy #0
:   lda (ptr), y
    cmp (temp), y
    beq :+
    inx
:   iny
    bne :--
    rts

main:
    prepare_screen palette, texts
    jsr check_mirror
    print_verdict {cpx #0}
    jsr start_rendering
:   jmp :-

nmi:
    pha
    jsr scroll_home
    pla
    rti
