; Background and attributes from both pattern tables.
;
; Rows of picture tiles and letters under an attribute table that gives each
; 16x16 square its own palette. Sprite 0 (the small square at the right edge,
; tile row 14) marks the middle of the picture: once its hit flag shows, the
; program switches the background to pattern table 1, whose tiles trade
; colours 1 and 2 and whose letters are inverted. The NMI switches back to
; table 0 for the next frame.

.include "nes.inc"

nes_header MIRROR_VERTICAL
.export main, nmi

SPLIT_Y = 116

.rodata
palette:
    .byte $0F, $16, $2A, $30,  $0F, $12, $27, $38,  $0F, $1A, $24, $3C,  $0F, $05, $21, $3D
    .byte $0F, $30, $16, $27,  $0F, $30, $12, $2A,  $0F, $30, $1A, $14,  $0F, $30, $07, $21

tile_row:
    .byte TILE_SOLID1, TILE_SOLID2, TILE_SOLID3, TILE_QUARTER, TILE_ARROW, TILE_STRIPES, TILE_BALL, TILE_FRAME
    .byte TILE_DOTS, TILE_TALL_TOP, TILE_BLANK, TILE_SOLID3, TILE_SOLID2, TILE_SOLID1, TILE_QUARTER, TILE_STRIPES
    .byte TILE_SOLID1, TILE_SOLID2, TILE_SOLID3, TILE_QUARTER, TILE_ARROW, TILE_STRIPES, TILE_BALL, TILE_FRAME
    .byte TILE_DOTS, TILE_TALL_TOP, TILE_BLANK, TILE_SOLID3, TILE_SOLID2, TILE_SOLID1, TILE_QUARTER, TILE_STRIPES
letter_row:
    .byte " THE QUICK BROWN FOX 0123456789 "

texts:
    text $2042, "BACKGROUND: TABLE 0 ABOVE,"
    text $2062, "TABLE 1 BELOW THE SPRITE 0 HIT"
    end_of_texts

.code

; Writes the 32 bytes at ptr as one name-table row.
write_row:
    ldy #0
:   lda (ptr), y
    sta PPUDATA
    iny
    cpy #32
    bne :-
    rts

; Tile rows 4-27: picture tiles and letters in turn.
fill_rows:
    ppu_address $2080
    ldx #12
@pair:
    point_at tile_row
    jsr write_row
    point_at letter_row
    jsr write_row
    dex
    bne @pair
    rts

; Every 16x16 square gets a palette of its own: 0, 1, 2, 3 across each
; attribute byte, turned around on every other byte.
fill_attributes:
    ppu_address $23C0
    ldx #32
:   lda #%11100100
    sta PPUDATA
    lda #%00011011
    sta PPUDATA
    dex
    bne :-
    rts

main:
    prepare_screen palette, texts
    jsr fill_rows
    jsr fill_attributes
    lda #SPLIT_Y
    sta $0200
    lda #TILE_SOLID3
    sta $0201
    lda #0
    sta $0202
    lda #244
    sta $0203
    jsr start_rendering
frame:
    jsr wait_sprite0_hit
    lda #CTRL_NMI | CTRL_BG_HIGH
    sta PPUCTRL
    jmp frame

nmi:
    pha
    jsr scroll_home         ; table 0 again for the top half
    pla
    rti
