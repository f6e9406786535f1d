; 8x8 and 8x16 sprites: flips, both priorities, the eight-a-line limit.
;
; Upper half, 8x8 sprites (pattern table 0):
;   arrows with no flip, horizontal, vertical and both flips; then the same
;   over a band of quartered tiles, alternately behind and in front of it;
;   ten balls on one line, sprites 10-19, of which the renderer draws the
;   eight with the highest numbers (19 down to 12);
;   overlapping balls: the lower sprite number is on top, and a front sprite
;   covers a behind one whatever their numbers.
; When sprite 0's hit flag shows, the program turns on 8x16 sprites for the
; lower half: figures from table 1 (odd tile $07) and table 0 (even tile $06)
; with the four flips. The NMI returns to 8x8 sprites for the next frame.

.include "nes.inc"

nes_header MIRROR_VERTICAL
.export main, nmi

.rodata
palette:
    .byte $0F, $00, $10, $2D,  $0F, $00, $10, $2D,  $0F, $00, $10, $2D,  $0F, $00, $10, $2D
    .byte $0F, $16, $27, $30,  $0F, $12, $2C, $30,  $0F, $1A, $2A, $30,  $0F, $14, $24, $30

sprites:
    sprite 128, TILE_SOLID1, 0, 248                            ; 0: the split marker
    .res 4, $FF                                                ; 1-3 unused
    .res 4, $FF
    .res 4, $FF
    sprite 48, TILE_ARROW, 0, 16                               ; 4-7: the four flips
    sprite 48, TILE_ARROW, 1 | SPR_FLIP_H, 40
    sprite 48, TILE_ARROW, 2 | SPR_FLIP_V, 64
    sprite 48, TILE_ARROW, 3 | SPR_FLIP_H | SPR_FLIP_V, 88
    sprite 48, TILE_ARROW, 0 | SPR_BEHIND, 144                 ; 8-9: behind the band
    sprite 48, TILE_ARROW, 1 | SPR_BEHIND, 184
    .repeat 10, i                                              ; 10-19: ten on a line
        sprite 80, TILE_BALL, i .mod 4, 16 + 20 * i
    .endrepeat
    sprite 112, TILE_BALL, 1, 40                               ; 20 over 21
    sprite 112, TILE_BALL, 2, 44
    sprite 112, TILE_BALL, 3 | SPR_BEHIND, 80                  ; 22 behind, under 23
    sprite 112, TILE_BALL, 0, 84
    sprite 48, TILE_ARROW, 2, 164                              ; 24-25: in front of the band
    sprite 48, TILE_ARROW, 3, 204
    sprite 168, TILE_TALL_BOTTOM, 0, 16                        ; 26-29: 8x16, table 1
    sprite 168, TILE_TALL_BOTTOM, 1 | SPR_FLIP_H, 40
    sprite 168, TILE_TALL_BOTTOM, 2 | SPR_FLIP_V, 64
    sprite 168, TILE_TALL_BOTTOM, 3 | SPR_FLIP_H | SPR_FLIP_V, 88
    sprite 168, TILE_TALL_TOP, 0, 144                          ; 30-33: 8x16, table 0
    sprite 168, TILE_TALL_TOP, 1 | SPR_FLIP_H, 168
    sprite 168, TILE_TALL_TOP, 2 | SPR_FLIP_V, 192
    sprite 168, TILE_TALL_TOP, 3 | SPR_FLIP_H | SPR_FLIP_V, 216
sprites_end:

texts:
    text $2042, "SPRITES"
    text $2082, "FLIPS: NONE H V HV"
    text $2092, "BEHIND FRONT"
    text $2102, "TEN ON A LINE, EIGHT DRAWN"
    text $2182, "OVERLAPS: 20 OVER 21, FRONT"
    text $21A2, "23 OVER BEHIND 22"
    text $2282, "8X16 TABLE 1     8X16 TABLE 0"
    end_of_texts

.code

main:
    prepare_screen palette, texts
    ; the band: tile rows 6 and 7, columns 17-30
    .repeat 2, row
        ppu_address $2000 + (6 + row) * 32 + 17
        lda #TILE_QUARTER
        ldy #14
        jsr vram_fill
    .endrepeat
    ldx #0
:   lda sprites, x
    sta $0200, x
    inx
    cpx #sprites_end - sprites
    bne :-
    jsr start_rendering
frame:
    jsr wait_sprite0_hit
    lda #CTRL_NMI | CTRL_TALL
    sta PPUCTRL
    jmp frame

nmi:
    pha
    jsr scroll_home         ; 8x8 sprites again for the top half
    pla
    rti
