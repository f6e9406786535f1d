; Sound: a sample that ends, then a known tone on each channel.
;
; First a 257-byte sample plays at the fastest rate without looping, and the
; program waits for it with BIT $4015 until bit 4 clears ("SAMPLE ENDED"
; appears once it has). Then five tones of 60 frames each, with a frame of
; silence between them:
;   pulse 1   timer 253, duty 50 %, volume 15     440.39 Hz
;   pulse 2   timer 169                           658.00 Hz
;   triangle  timer 253                           220.19 Hz
;   noise     period 4 (64 cycles), volume 15
;   sample    17 bytes of $F0, looped, rate 10    1575.5 Hz
; and "TONES DONE" at the end.

.include "nes.inc"

nes_header MIRROR_VERTICAL
.export main, nmi

SND_STATUS = $4015

.rodata
palette:
    .byte $0F, $30, $10, $00,  $0F, $30, $10, $00,  $0F, $30, $10, $00,  $0F, $30, $10, $00
    .byte $0F, $30, $10, $00,  $0F, $30, $10, $00,  $0F, $30, $10, $00,  $0F, $30, $10, $00

texts:
    text $2082, "SOUND TEST"
    text $20C2, "SAMPLE PLAYING"
    end_of_texts

sample_ended: .byte "SAMPLE ENDED  ", 0
tones_done:   .byte "TONES DONE", 0

; Register writes of each tone: address low byte ($40xx), value; $FF ends.
pulse1_tone:   .byte $15, $01, $00, $BF, $01, $08, $02, 253, $03, $00, $FF
pulse2_tone:   .byte $15, $02, $04, $BF, $05, $08, $06, 169, $07, $00, $FF
triangle_tone: .byte $15, $04, $08, $FF, $0A, 253, $0B, $00, $FF
noise_tone:    .byte $15, $08, $0C, $3F, $0E, $04, $0F, $00, $FF
sample_tone:   .byte $11, $40, $10, $4A, $12, $C0, $13, $01, $15, $10, $FF
tones:
    .addr pulse1_tone, pulse2_tone, triangle_tone, noise_tone, sample_tone
TONE_COUNT = 5

.segment "SAMPLES"
samples:
    .res 272, $F0

.zeropage
tone: .res 1

.code

main:
    prepare_screen palette, texts
    ; 16 x $10 + 1 bytes at 54 cycles a bit: about 4 frames.
    lda #$0F
    sta $4010
    lda #$40
    sta $4011
    lda #<((samples - $C000) / 64)
    sta $4012
    lda #$10
    sta $4013
    sta SND_STATUS
    lda #$10
:   bit SND_STATUS
    bne :-
    ppu_address $20C2
    point_at sample_ended
    jsr print_string
    lda #CTRL_NMI
    sta PPUCTRL

    lda #0
    sta tone
@next_tone:
    lda tone
    asl
    tax
    lda tones, x
    sta ptr
    lda tones + 1, x
    sta ptr + 1
    jsr play_writes
    ldx #60
    jsr wait_frames
    lda #0
    sta SND_STATUS
    ldx #1
    jsr wait_frames
    inc tone
    lda tone
    cmp #TONE_COUNT
    bne @next_tone

    ppu_address $2102
    point_at tones_done
    jsr print_string
:   jmp :-

; Writes the address, value pairs at ptr to $40xx.
play_writes:
    ldy #0
@pair:
    lda (ptr), y
    cmp #$FF
    beq @done
    tax
    iny
    lda (ptr), y
    sta $4000, x
    iny
    bne @pair
@done:
    rts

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
