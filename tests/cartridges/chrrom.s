; CHR ROM is read-only through PPUDATA.
;
; Like many games, the program clears all of $0000-$1FFF through PPUDATA at
; start-up, which on a cartridge with CHR ROM changes nothing. It then reads
; back the first row of tile $01 (solid colour 1: low plane $FF, high plane
; $00) and prints the verdict, in letters that are only there while the
; pattern tables are.

.include "nes.inc"

nes_header MIRROR_VERTICAL
.export main, nmi

.rodata
palette:
    verdict_palette

texts:
    text $2042, "PATTERNS CLEARED AT START"
    end_of_texts
passed: .byte "CHR ROM TESTS PASSED", 0
failed: .byte "CHR ROM TESTS FAILED", 0

.code

clear_pattern_tables:
    ppu_address $0000
    lda #0
    ldx #32
:   ldy #0
    jsr vram_fill
    dex
    bne :-
    rts

; Sets temp to the number of bytes that differ from tile $01's first row.
check_tile:
    lda #0
    sta temp
    ppu_address $0010
    lda PPUDATA             ; no read buffer: the byte at $0010 at once
    cmp #$FF
    beq :+
    inc temp
:   ppu_address $0018
    lda PPUDATA
    beq :+
    inc temp
:   rts

main:
    jsr clear_pattern_tables
    prepare_screen palette, texts
    jsr check_tile
    print_verdict {lda temp}
    ; a band of tile $01 under the text
    ppu_address $20C2
    lda #TILE_SOLID1
    ldy #28
    jsr vram_fill
    jsr start_rendering
:   jmp :-

nmi:
    pha
    jsr scroll_home
    pla
    rti
