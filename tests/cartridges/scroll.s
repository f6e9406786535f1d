; Scrolling across four name tables, and an address write in mid-frame.
;
; A four-screen cartridge: each name table has a frame of its own palette, a
; label and a dot grid. The scroll of (100, 60) puts the corner where all four
; tables meet into the upper picture. When sprite 0's hit flag shows (tile row
; 22), the program writes PPUADDR = $2B60, row 27 of name table 2: from the
; next line the picture continues from that row with no coarse scroll (the
; address's bits 12-13, 2 here, are the fine row, so the row starts two lines
; in; the fine X of the frame's scroll, 100 AND 7 = 4, stays). Run under PAL
; timing the picture shows 16 lines more at the bottom.

.include "nes.inc"

nes_header FOUR_SCREEN
.export main, nmi

SPLIT_Y = 176
SPLIT_ADDRESS = $2B60

.rodata
palette:
    .byte $0F, $21, $30, $11,  $0F, $27, $30, $17,  $0F, $2A, $30, $1A,  $0F, $24, $30, $14
    .byte $0F, $30, $30, $30,  $0F, $30, $30, $30,  $0F, $30, $30, $30,  $0F, $30, $30, $30

texts:
    .repeat 4, table
        text $2000 + table * $400 + 14 * 32 + 10, .sprintf("NAME TABLE %d", table)
        text $2000 + table * $400 + 2 * 32 + 2, .sprintf("TOP OF %d", table)
        text $2000 + table * $400 + 27 * 32 + 2, .sprintf("ROW 27 OF TABLE %d", table)
        text $2000 + table * $400 + 28 * 32 + 2, .sprintf("ROW 28 OF TABLE %d", table)
    .endrepeat
    end_of_texts

.code

; One tile row of name table `temp`: a frame tile at each end, X tiles between.
write_framed_row:
    lda #TILE_FRAME
    sta PPUDATA
    ldy #30
:   stx PPUDATA
    dey
    bne :-
    sta PPUDATA
    rts

; Name table A (0-3): framed, a dot grid on every other row, palette A.
fill_table:
    sta temp
    asl
    asl
    ora #$20
    sta PPUADDR
    lda #0
    sta PPUADDR
    lda #TILE_FRAME
    ldy #32
    jsr vram_fill
    lda #14             ; 28 inner rows in pairs
    sta temp+1
@rows:
    ldx #TILE_DOTS
    jsr write_framed_row
    ldx #TILE_BLANK
    jsr write_framed_row
    dec temp+1
    bne @rows
    lda #TILE_FRAME
    ldy #32
    jsr vram_fill
    ; attributes: every square in palette A
    ldx temp
    lda attribute_of_table, x
    ldy #64
    jmp vram_fill

attribute_of_table:
    .byte $00, $55, $AA, $FF

main:
    point_at palette
    jsr load_palette
    .repeat 4, table
        lda #table
        jsr fill_table
    .endrepeat
    point_at texts
    jsr print_list
    lda #SPLIT_Y
    sta $0200
    lda #TILE_BALL
    sta $0201
    lda #0
    sta $0202
    lda #120
    sta $0203
    jsr sprite_dma
    jsr wait_vblank
    jsr scroll_top
    lda #MASK_BOTH
    sta PPUMASK
frame:
    jsr wait_sprite0_hit
    ppu_address SPLIT_ADDRESS
    jmp frame

nmi:
    pha
    jsr scroll_top
    pla
    rti

scroll_top:
    lda #100
    sta PPUSCROLL
    lda #120
    sta PPUSCROLL
    lda #CTRL_NMI
    sta PPUCTRL
    rts
