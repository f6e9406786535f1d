; A scroll split in mid-picture through the shared scroll address.
;
; Name tables 0 and 1 (vertical mirroring) each label their 30 rows. When
; sprite 0's hit flag shows (tile row 10), the program writes the four
; registers as games do for a split:
;   PPUADDR   = name table 1 (bits 2-3 of the high byte)
;   PPUSCROLL = Y 124: row 15, fine row 4
;   PPUSCROLL = X 12:  coarse X 1, fine X 4
;   PPUADDR   = the low byte of the address they form together
; so the lines below the split show name table 1 from its line 124 on,
; 12 pixels to the left. Then it writes PPUSCROLL twice more, X 12 and
; Y 16: inside the picture the Y only waits for the next frame, whose top
; shows name table 0 (set by the NMI) from its line 16 on.

.include "nes.inc"

nes_header MIRROR_VERTICAL
.export main, nmi

SPLIT_Y = 80
SPLIT_TABLE = 1
SPLIT_SCROLL_X = 12
SPLIT_SCROLL_Y = 124
NEXT_FRAME_Y = 16

.rodata
palette:
    .byte $0F, $30, $21, $16,  $0F, $2A, $30, $30,  $0F, $30, $30, $30,  $0F, $30, $30, $30
    .byte $0F, $30, $30, $30,  $0F, $30, $30, $30,  $0F, $30, $30, $30,  $0F, $30, $30, $30

texts:
    .repeat 2, table
        .repeat 30, row
            text $2000 + table * $400 + row * 32 + 2, .sprintf("TABLE %d ROW %02d", table, row)
        .endrepeat
    .endrepeat
    end_of_texts

.code

; Name table 1's attributes: palette 1 everywhere, so its rows show green.
colour_table_1:
    ppu_address $27C0
    lda #$55
    ldy #64
    jmp vram_fill

split:
    lda #SPLIT_TABLE << 2
    sta PPUADDR
    lda #SPLIT_SCROLL_Y
    sta PPUSCROLL
    lda #SPLIT_SCROLL_X
    sta PPUSCROLL
    lda #((SPLIT_SCROLL_Y & $38) << 2) | (SPLIT_SCROLL_X >> 3)
    sta PPUADDR
    lda #SPLIT_SCROLL_X
    sta PPUSCROLL
    lda #NEXT_FRAME_Y
    sta PPUSCROLL
    rts

main:
    prepare_screen palette, texts
    jsr colour_table_1
    lda #SPLIT_Y
    sta $0200
    lda #TILE_BALL
    sta $0201
    lda #0
    sta $0202
    lda #200
    sta $0203
    jsr start_rendering
frame:
    jsr wait_sprite0_hit
    jsr split
    jmp frame

; Name table 0 for the top of the next frame, NMI kept on; the scroll stays
; as the split left it.
nmi:
    pha
    lda #CTRL_NMI
    sta PPUCTRL
    pla
    rti
