; MMC5 sound: the console's pulse 1, then MMC5's pulse 1, each 60 frames
; with a frame of silence between them, both at duty 50 %, constant volume
; 15 with the length counter halted:
;   console pulse 1   timer 253    440.39 Hz
;   MMC5 pulse 1      timer 169    658.00 Hz
; then "TONES DONE". Linked as the board tests are (boards-chrrom.cfg): the
; program lives in the last 8 KB, where MMC5 starts with $5117 = $FF.

.include "nes.inc"

.export main, nmi

.segment "HEADER"
    .byte "NES", $1A, 8, 4, $50 | MIRROR_VERTICAL, $00
    .res 8, 0

.segment "TAG"
    .byte 15

.rodata
palette:
    verdict_palette
texts:
    text $2082, "MMC5 SOUND TEST"
    end_of_texts
passed: .byte "TONES DONE", 0
failed: .byte "TONES FAILED", 0

.code

main:
    prepare_screen palette, texts
    lda #CTRL_NMI
    sta PPUCTRL
    lda #$01                ; console pulse 1
    sta $4015
    lda #$BF
    sta $4000
    lda #$08
    sta $4001
    lda #253
    sta $4002
    lda #$00
    sta $4003
    ldx #60
    jsr wait_frames
    lda #0
    sta $4015
    ldx #1
    jsr wait_frames
    lda #$01                ; MMC5 pulse 1
    sta $5015
    lda #$BF
    sta $5000
    lda #169
    sta $5002
    lda #$00
    sta $5003
    ldx #60
    jsr wait_frames
    lda #0
    sta $5015
    ppu_address $2102
    point_at passed
    jsr print_string
:   jmp :-

; Waits X frames.
wait_frames:
    lda frame_count
:   cmp frame_count
    beq :-
    dex
    bne wait_frames
    rts

nmi:
    inc frame_count
    rti

; Nothing runs from RAM here.
.segment "RAMCODE"
