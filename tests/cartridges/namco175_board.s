; Board test of the Namco 175 (mapper 210, NES 2.0 submapper 1), linked with
; boards-chrrom128k.cfg: 128 KB PRG in 8 KB banks and 128 KB CHR ROM in 1 KB
; pages, each holding its own number. The program lives in the last bank,
; fixed at $E000.
;
; - Every PRG bank through the three windows ($E000, $E800, $F000).
; - Every CHR page through every pattern slot ($8000-$B800); values from $E0
;   stay on CHR ROM (the 175 has no name-table RAM option).
; - The header's vertical mirroring stays whatever $E000's top bits say.
; - Work RAM only while $C000 bit 0 is set; switched off it reads as the
;   address's high byte.
; The verdict is printed into the console's name table.

.include "nes.inc"

.export main, nmi

.segment "HEADER"
    .byte "NES", $1A, 8, 16, ((210 & $0F) << 4) | MIRROR_VERTICAL, (210 & $F0) | $08
    .byte $10           ; submapper 1
    .res 7, 0

.segment "TAG"
    .byte 15

.segment "RAMCODE"  ; the layout's; this test runs from the fixed bank
    .byte 0

RAM_GATE = $C000
PRG0 = $E000
PRG1 = $E800
PRG2 = $F000

.zeropage
errors: .res 1
count:  .res 1
slot:   .res 1

.rodata
palette:
    verdict_palette
texts:
    text $2042, "NAMCO 175 BOARD TEST"
    end_of_texts
passed: .byte "BOARD TESTS PASSED", 0
failed: .byte "BOARD TESTS FAILED", 0

chr_register: .byte $80, $88, $90, $98, $A0, $A8, $B0, $B8

.code

.macro expect want
    cmp want
    beq :+
    jsr note_error
:
.endmacro

main:
    jsr walk_prg
    jsr walk_chr
    jsr check_mirroring
    jsr check_work_ram
    prepare_screen palette, texts
    print_verdict {lda errors}
    jsr start_rendering
:   jmp :-

nmi:
    rti

note_error:
    inc errors
    bne :+
    dec errors
:   rts

.include "boards-ppu-bytes.inc"

walk_prg:
    ldx #0
@bank:
    stx PRG0
    stx PRG1
    stx PRG2
    txa
    expect $8000
    txa
    expect $A000
    txa
    expect $C000
    inx
    cpx #16
    bne @bank
    rts

; Value V + slot in each slot, for every V in steps of 8 through $FF: the
; slot shows page (V + slot) & $7F.
walk_chr:
    lda #0
    sta count
@page:
    ldx #0
@slot:
    stx slot
    txa
    clc
    adc count
    ldy chr_register, x
    sty ptr + 1
    ldy #0
    sty ptr
    sta (ptr), y
    lda slot
    asl
    asl
    sta temp
    sty temp + 1
    jsr ppu_read
    sta temp
    lda slot
    clc
    adc count
    and #$7F
    expect temp
    ldx slot
    inx
    cpx #8
    bne @slot
    lda count
    clc
    adc #8
    sta count
    bne @page
    rts

; Vertical: $2000 and $2800 are one page, whatever $E000 bits 6-7 hold.
check_mirroring:
    lda #$C0
    sta PRG0
    lda #$20
    sta temp
    lda #0
    sta temp + 1
    lda #$A1
    jsr ppu_write
    lda #$28
    sta temp
    jsr ppu_read
    expect #$A1
    lda #$24
    sta temp
    jsr ppu_read
    cmp #$A1
    bne :+
    jsr note_error
:   rts

check_work_ram:
    lda #1
    sta RAM_GATE
    lda #$A5
    sta $6000
    expect $6000
    lda #0
    sta RAM_GATE
    lda #$5A
    sta $6000
    lda $6000
    expect #$60
    lda #1
    sta RAM_GATE
    lda #$A5
    expect $6000
    rts
