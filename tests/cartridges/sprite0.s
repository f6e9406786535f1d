; Sprite 0 hit.
;
; Three frames check the hit flag at VBlank, each with a different sprite 0,
; and print what they saw: a blank sprite 0 gives no hit, an opaque one a
; hit, and so does an arrow flipped both ways. Then the usual status-bar
; split: once the flag shows, the program scrolls the rest of the picture
; 4 pixels left, so the letter rows below sprite 0 (the square at the left,
; tile row 13) stand shifted against those above.

.include "nes.inc"

nes_header MIRROR_VERTICAL
.export main, nmi

SPRITE0_Y = 100

.zeropage
failures: .res 1

.rodata
palette:
    .byte $0F, $30, $21, $16,  $0F, $30, $21, $16,  $0F, $30, $21, $16,  $0F, $30, $21, $16
    .byte $0F, $2A, $1A, $30,  $0F, $2A, $1A, $30,  $0F, $2A, $1A, $30,  $0F, $2A, $1A, $30

; Per check: sprite 0's tile and attributes, the flag expected (0 or $40),
; where its line is printed and the line's label.
checks:
    .byte TILE_BLANK, 0, $00, $20, $82
    .addr blank_label
    .byte TILE_SOLID1, 0, $40, $20, $A2
    .addr opaque_label
    .byte TILE_ARROW, SPR_FLIP_H | SPR_FLIP_V, $40, $20, $C2
    .addr flipped_label
checks_end:
CHECK_SIZE = 7

blank_label:   .byte "BLANK SPRITE 0:  ", 0
opaque_label:  .byte "OPAQUE SPRITE 0: ", 0
flipped_label: .byte "FLIPPED ARROW:   ", 0
saw_hit:    .byte "HIT", 0
saw_no_hit: .byte "NO HIT", 0
passed:     .byte "SPRITE 0 TESTS PASSED", 0
failed:     .byte "SPRITE 0 TESTS FAILED", 0

texts:
    text $2042, "SPRITE 0 HIT"
    text $2182, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123"
    text $21C2, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123"
    text $2202, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123"
    text $2242, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123"
    end_of_texts

.code

; Waits for VBlank and gives the status read then, hit flag masked, in A.
vblank_hit_flag:
    lda PPUSTATUS
    bpl vblank_hit_flag
    and #$40
    rts

; Runs check X (offset into `checks`): one frame with that sprite 0, then
; its line of text. Ends in VBlank.
run_check:
    lda checks, x
    sta $0201
    lda checks + 1, x
    sta $0202
    jsr sprite_dma
    jsr vblank_hit_flag
    sta temp
    lda #0
    sta PPUMASK             ; rendering off while the line is written
    lda checks + 3, x
    sta PPUADDR
    lda checks + 4, x
    sta PPUADDR
    lda checks + 5, x
    sta ptr
    lda checks + 6, x
    sta ptr+1
    jsr print_string
    point_at saw_no_hit
    lda temp
    beq :+
    point_at saw_hit
:   jsr print_string
    lda temp
    cmp checks + 2, x
    beq :+
    inc failures
:   jsr show_picture
    rts

main:
    prepare_screen palette, texts
    lda #SPRITE0_Y
    sta $0200
    lda #16
    sta $0203
    jsr show_picture
    ldx #0
@next_check:
    jsr run_check
    txa
    clc
    adc #CHECK_SIZE
    tax
    cpx #checks_end - checks
    bne @next_check
    ppu_address $2102
    point_at passed
    lda failures
    beq :+
    point_at failed
:   jsr print_string
    jsr show_picture
    lda #CTRL_NMI
    sta PPUCTRL
frame:
    jsr wait_sprite0_hit
    lda #4
    sta PPUSCROLL
    lda #0
    sta PPUSCROLL
    jmp frame

nmi:
    pha
    jsr scroll_home
    pla
    rti

show_picture:
    lda #0
    sta PPUSCROLL
    sta PPUSCROLL
    lda #MASK_BOTH
    sta PPUMASK
    rts
