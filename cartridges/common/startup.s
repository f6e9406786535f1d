; Power-on and the small helpers every cartridge of the project uses. Each
; cartridge provides `main` (entered with rendering off, in VBlank) and `nmi`.

.include "nes.inc"

.import main, nmi
.export reset

.zeropage
ptr:         .res 2
temp:        .res 2
frame_count: .res 1

.code

reset:
    sei
    cld
    ldx #$FF
    txs
    inx                 ; X = 0
    stx PPUCTRL
    stx PPUMASK
    jsr wait_vblank
    txa
@clear_ram:
    sta $0000, x
    sta $0100, x
    sta $0300, x
    sta $0400, x
    sta $0500, x
    sta $0600, x
    sta $0700, x
    inx
    bne @clear_ram
    jsr clear_oam
    jsr wait_vblank
    jmp main

irq:
    rti

; Waits for the VBlank flag (reading it clears it).
wait_vblank:
    bit PPUSTATUS
    bpl wait_vblank
    rts

; Zeroes all four name-table windows, $2000-$2FFF.
clear_nametables:
    ppu_address $2000
    lda #0
    ldx #16
@page:
    ldy #0
    jsr vram_fill
    dex
    bne @page
    rts

; Writes A to PPUDATA Y times (Y = 0: 256 times).
vram_fill:
    sta PPUDATA
    dey
    bne vram_fill
    rts

; Every shadow sprite off the picture: Y = $FF, blank tile.
clear_oam:
    ldx #0
@sprite:
    lda #$FF
    sta $0200, x
    lda #0
    sta $0201, x
    sta $0202, x
    sta $0203, x
    inx
    inx
    inx
    inx
    bne @sprite
    rts

; Waits for this frame's sprite 0 hit: first for the last frame's flag to
; clear at the frame start, then for the new one.
wait_sprite0_hit:
    bit PPUSTATUS
    bvs wait_sprite0_hit
:   bit PPUSTATUS
    bvc :-
    rts

; Scroll (0, 0), name table 0, NMI on: the top of every frame.
scroll_home:
    lda #0
    sta PPUSCROLL
    sta PPUSCROLL
    lda #CTRL_NMI
    sta PPUCTRL
    rts

; Sends the sprite shadow, waits for VBlank and turns the picture on at the
; top of name table 0.
start_rendering:
    jsr sprite_dma
    jsr wait_vblank
    jsr scroll_home
    lda #MASK_BOTH
    sta PPUMASK
    rts

; Prints the zero-ended string at ptr at the current PPU address.
print_string:
    ldy #0
:   lda (ptr), y
    beq :+
    sta PPUDATA
    iny
    bne :-
:   rts

sprite_dma:
    lda #0
    sta OAMADDR
    lda #OAM_PAGE
    sta OAMDMA
    rts

; Copies the 32 bytes at ptr to the palette.
load_palette:
    ppu_address $3F00
    ldy #0
@entry:
    lda (ptr), y
    sta PPUDATA
    iny
    cpy #32
    bne @entry
    rts

; Writes the texts at ptr: records of a name-table address (high byte first),
; the characters and a 0, ended by a high byte of $FF.
print_list:
    ldy #0
@record:
    lda (ptr), y
    cmp #$FF
    beq @done
    sta PPUADDR
    iny
    lda (ptr), y
    sta PPUADDR
    iny
@character:
    lda (ptr), y
    beq @next
    sta PPUDATA
    iny
    bne @character
@next:
    iny
    ; move ptr on by Y so that lists may pass 256 bytes
    tya
    clc
    adc ptr
    sta ptr
    bcc :+
    inc ptr+1
:   ldy #0
    beq @record
@done:
    rts

.segment "VECTORS"
    .word nmi, reset, irq
