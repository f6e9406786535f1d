; Board test of the Sunsoft-4 (mapper 68), linked with boards-chrrom128k.cfg:
; 128 KB PRG in 8 KB banks and 128 KB CHR ROM in 1 KB pages, each holding
; its own number. The program lives in the last bank, inside the 16 KB fixed
; at $C000.
;
; - Every 16 KB PRG bank at $8000 ($F000 bits 0-3); the last one at $C000.
; - Every 2 KB CHR bank through each quarter ($8000-$B000).
; - Name tables from CHR ROM ($E000 bit 4): the pages $C000 and $D000 name
;   in each arrangement of $E000 bits 0-1, taking no writes; the console's
;   pages once bit 4 is clear.
; - Work RAM only while $F000 bit 4 is set; switched off it reads as the
;   address's high byte.
; The verdict is printed into the console's name table.

.include "nes.inc"

.export main, nmi

.segment "HEADER"
    .byte "NES", $1A, 8, 16, ((68 & $0F) << 4) | MIRROR_VERTICAL, 68 & $F0
    .res 8, 0

.segment "TAG"
    .byte 15

.segment "RAMCODE"  ; the layout's; this test runs from the fixed bank
    .byte 0

NT_PAGE0 = $C000
NT_PAGE1 = $D000
CONTROL = $E000     ; bits 0-1 mirroring, bit 4 CHR ROM name tables
PRG = $F000         ; bits 0-3 the 16 KB bank, bit 4 work RAM on
ROM_NAME_TABLES = $10
RAM_ON = $10

.zeropage
errors: .res 1
count:  .res 1
slot:   .res 1

.rodata
palette:
    verdict_palette
texts:
    text $2042, "SUNSOFT-4 BOARD TEST"
    end_of_texts
passed: .byte "BOARD TESTS PASSED", 0
failed: .byte "BOARD TESTS FAILED", 0

chr_register: .byte $80, $90, $A0, $B0

; Per arrangement of $E000 bits 0-1: the page ($C000's 5 or $D000's 6) each
; window at $2000, $2400, $2800, $2C00 shows.
window_pages:
    .byte 5, 6, 5, 6    ; vertical
    .byte 5, 5, 6, 6    ; horizontal
    .byte 5, 5, 5, 5    ; $C000's page alone
    .byte 6, 6, 6, 6    ; $D000's page alone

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
    jsr check_name_tables
    jsr check_work_ram
    lda #0              ; the console's pages, vertically, for the verdict
    sta CONTROL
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
    stx PRG
    txa
    asl
    sta temp
    expect $8000
    inc temp
    lda temp
    expect $A000
    lda #14
    expect $C000
    inx
    cpx #8
    bne @bank
    rts

; 2 KB bank B in quarter q shows pages 2B and 2B + 1.
walk_chr:
    lda #0
    sta count
@bank:
    ldx #0
@quarter:
    stx slot
    lda chr_register, x
    sta ptr + 1
    ldy #0
    sty ptr
    lda count
    sta (ptr), y
    txa
    asl
    asl
    asl
    sta temp
    sty temp + 1
    jsr ppu_read
    sta temp + 1
    lda count
    asl
    expect temp + 1
    lda slot
    asl
    asl
    asl
    ora #$04
    sta temp
    lda #0
    sta temp + 1
    jsr ppu_read
    sta temp + 1
    lda count
    asl
    ora #1
    expect temp + 1
    ldx slot
    inx
    cpx #4
    bne @quarter
    inc count
    lda count
    cmp #64
    bne @bank
    rts

check_name_tables:
    lda #5
    sta NT_PAGE0
    lda #6
    sta NT_PAGE1
    ldx #0
@arrangement:
    stx count
    txa
    ora #ROM_NAME_TABLES
    sta CONTROL
    ldy #0
@window:
    sty slot
    tya
    asl
    asl
    ora #$20
    sta temp
    lda #0
    sta temp + 1
    lda #$FF            ; CHR ROM takes no writes
    jsr ppu_write
    jsr ppu_read
    sta temp
    lda count
    asl
    asl
    ora slot
    tax
    lda window_pages, x
    expect temp
    ldy slot
    iny
    cpy #4
    bne @window
    ldx count
    inx
    cpx #4
    bne @arrangement
    lda #0              ; console pages, vertical: $2000 = $2800
    sta CONTROL
    at_ppu $2000
    lda #$A1
    jsr ppu_write
    at_ppu $2800
    jsr ppu_read
    expect #$A1
    rts

check_work_ram:
    lda #RAM_ON
    sta PRG
    lda #$A5
    sta $6000
    expect $6000
    lda #0
    sta PRG
    lda #$5A
    sta $6000
    lda $6000
    expect #$60
    lda #RAM_ON
    sta PRG
    lda #$A5
    expect $6000
    rts
