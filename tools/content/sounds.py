"""Sounds: every effect and both music loops are synthesized here with numpy/scipy from
fixed seeds, written as 16-bit mono 44.1 kHz WAV; music is then encoded to MP3 with lame.
Edges are faded so nothing clicks, and the loops wrap their echo tails onto their starts so
they repeat without a seam."""

import io
import os
import subprocess
import tempfile
import wave

import numpy as np
from scipy import signal

from common import res, write_bytes

SR = 44100


# ---------------------------------------------------------------- building blocks

def t_axis(dur):
    return np.arange(int(round(dur * SR))) / SR


def midi_hz(m):
    return 440.0 * 2 ** ((m - 69) / 12)


def sweep(f0, f1, dur, curve="exp"):
    """Phase of a tone gliding from f0 to f1 over dur seconds."""
    t = t_axis(dur)
    if curve == "exp":
        f = f0 * (f1 / f0) ** (t / dur)
    else:
        f = f0 + (f1 - f0) * t / dur
    return 2 * np.pi * np.cumsum(f) / SR


def tone(freq, dur, partials=((1, 1.0),), decay=None, attack=0.004):
    """A tone of harmonic partials (ratio, level); `decay` is the time constant in seconds,
    or a list of them per partial; no decay means a held note with a short release."""
    t = t_axis(dur)
    out = np.zeros_like(t)
    for i, (ratio, level) in enumerate(partials):
        d = decay[i] if isinstance(decay, (list, tuple)) else decay
        part = level * np.sin(2 * np.pi * freq * ratio * t)
        if d:
            part *= np.exp(-t / d)
        out += part
    return out * attack_release(len(t), attack, 0.01)


def attack_release(n, attack, release):
    env = np.ones(n)
    a = min(n, max(1, int(attack * SR)))
    r = min(n - a, max(1, int(release * SR)))
    env[:a] = np.linspace(0, 1, a)
    if r > 0:
        env[n - r:] *= np.linspace(1, 0, r)
    return env


def noise(dur, seed):
    return np.random.default_rng(seed).standard_normal(int(round(dur * SR)))


def band(x, lo, hi, order=2):
    sos = signal.butter(order, [lo, hi], btype="bandpass", fs=SR, output="sos")
    return signal.sosfilt(sos, x)


def lowpass(x, cutoff, order=2):
    sos = signal.butter(order, cutoff, btype="lowpass", fs=SR, output="sos")
    return signal.sosfilt(sos, x)


def highpass(x, cutoff, order=2):
    sos = signal.butter(order, cutoff, btype="highpass", fs=SR, output="sos")
    return signal.sosfilt(sos, x)


def mix(length, *parts):
    """Sums (offset seconds, samples) parts into a buffer of `length` seconds."""
    out = np.zeros(int(round(length * SR)))
    for offset, x in parts:
        i = int(round(offset * SR))
        n = min(len(x), len(out) - i)
        if n > 0:
            out[i:i + n] += x[:n]
    return out


def reverb(x, seconds=1.2, wet=0.18, seed=7):
    """Convolution with a decaying noise tail: a soft room that keeps effects from sounding dry."""
    n = int(seconds * SR)
    ir = np.random.default_rng(seed).standard_normal(n) * np.exp(-np.arange(n) / (SR * seconds / 6))
    ir = lowpass(ir, 5000)
    ir /= np.sqrt(np.sum(ir ** 2))
    tail = signal.fftconvolve(np.concatenate([x, np.zeros(n)]), ir)[: len(x) + n]
    return np.concatenate([x, np.zeros(n)]) + wet * tail


def finish(x, peak=0.8, fade_in=0.002, fade_out=0.02, trim=True):
    """Trims trailing silence, fades both edges and scales to the given peak."""
    if trim:
        loud = np.nonzero(np.abs(x) > np.max(np.abs(x)) * 0.002)[0]
        if len(loud):
            x = x[: loud[-1] + 1]
    x = x * attack_release(len(x), fade_in, fade_out)
    return x * (peak / max(1e-9, np.max(np.abs(x))))


def wav_bytes(x):
    pcm = np.clip(np.round(x * 32767), -32768, 32767).astype("<i2").tobytes()
    buf = io.BytesIO()
    with wave.open(buf, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(pcm)
    return buf.getvalue()


# ---------------------------------------------------------------- instruments

BELL = ((1, 1.0), (2, 0.35), (3, 0.12), (4.2, 0.08))
MARIMBA = ((1, 1.0), (4, 0.25), (10, 0.05))
PIANO = ((1, 1.0), (2, 0.45), (3, 0.2), (4, 0.1), (5, 0.05))


def bell(m, dur=0.6, level=1.0):
    return level * tone(midi_hz(m), dur, BELL, decay=[dur / 2.5, dur / 4, dur / 6, dur / 8])


def marimba(m, dur=0.35, level=1.0):
    return level * tone(midi_hz(m), dur, MARIMBA, decay=[dur / 3, dur / 10, dur / 20], attack=0.002)


def epiano(m, dur, level=1.0):
    t = t_axis(dur)
    x = tone(midi_hz(m), dur, PIANO, decay=[0.9, 0.5, 0.3, 0.2, 0.1], attack=0.006)
    return level * x * attack_release(len(t), 0.006, min(0.08, dur / 3))


def pluck_bass(m, dur, level=1.0):
    x = tone(midi_hz(m), dur, ((1, 1.0), (2, 0.3), (3, 0.1)), decay=[0.5, 0.2, 0.1], attack=0.008)
    return level * x * attack_release(len(x), 0.008, min(0.06, dur / 3))


def pad(m, dur, level=1.0):
    """A soft detuned sustained chord voice."""
    t = t_axis(dur)
    f = midi_hz(m)
    x = sum(np.sin(2 * np.pi * f * d * t) for d in (0.997, 1.0, 1.003))
    x += 0.25 * sum(np.sin(2 * np.pi * 2 * f * d * t) for d in (0.998, 1.002))
    return level * x / 3.5 * attack_release(len(t), min(0.3, dur / 3), min(0.4, dur / 3))


def brass(m, dur, level=1.0):
    t = t_axis(dur)
    saw = signal.sawtooth(2 * np.pi * midi_hz(m) * t + 0.004 * np.sin(2 * np.pi * 5.5 * t) * 40)
    x = lowpass(saw, 1800 + 800 * min(1.0, dur))
    return level * x * attack_release(len(t), 0.03, min(0.12, dur / 3))


def kick(level=1.0):
    x = np.sin(sweep(150, 48, 0.22)) * np.exp(-t_axis(0.22) / 0.07)
    return level * x * attack_release(len(x), 0.001, 0.02)


def hat(seed, level=1.0, dur=0.06):
    x = highpass(noise(dur, seed), 7000) * np.exp(-t_axis(dur) / (dur / 4))
    return level * x


def shaker(seed, level=1.0):
    dur = 0.09
    x = band(noise(dur, seed), 5000, 11000) * np.sin(np.pi * t_axis(dur) / dur) ** 2
    return level * x


# ---------------------------------------------------------------- effects

def button_click():
    a = np.sin(sweep(1500, 900, 0.05)) * np.exp(-t_axis(0.05) / 0.012)
    b = 0.3 * band(noise(0.01, 1), 2000, 6000)
    return finish(mix(0.06, (0, a), (0, b)), peak=0.6)


def gem_pop():
    body = np.sin(sweep(380, 1250, 0.09)) * np.exp(-t_axis(0.09) / 0.035)
    return finish(reverb(mix(0.3, (0, body), (0.03, 0.35 * bell(96, 0.25)), (0.05, 0.2 * bell(103, 0.2))),
                         0.5, 0.12), peak=0.75)


def tap(variant):
    base = (170, 205, 185, 225)[variant]
    dur = 0.09
    thud = np.sin(sweep(base * 1.5, base, dur)) * np.exp(-t_axis(dur) / 0.022)
    click = 0.25 * band(noise(0.02, 10 + variant), 800, 3500) * np.exp(-t_axis(0.02) / 0.004)
    return finish(mix(dur, (0, thud), (0, click)), peak=0.45)


def praise():
    notes = [72, 76, 79, 84]
    parts = [(i * 0.07, bell(m, 0.7, 0.8)) for i, m in enumerate(notes)]
    parts.append((0.28, 0.4 * bell(91, 0.8)))
    return finish(reverb(mix(1.2, *parts), 1.0, 0.2), peak=0.75)


def coin():
    def chip(m, dur):
        t = t_axis(dur)
        sq = signal.square(2 * np.pi * midi_hz(m) * t) * 0.35 + np.sin(2 * np.pi * midi_hz(m) * t)
        return lowpass(sq, 6000) * np.exp(-t / (dur / 3))
    return finish(reverb(mix(0.5, (0, chip(83, 0.08)), (0.07, chip(88, 0.4))), 0.6, 0.12), peak=0.6)


def finish_stage():
    notes = [67, 72, 76, 79, 84, 88]
    parts = [(i * 0.085, bell(m, 0.9, 0.75)) for i, m in enumerate(notes)]
    parts += [(0.5 + i * 0.05, 0.18 * bell(96 + (i * 5) % 12, 0.4)) for i in range(8)]
    return finish(reverb(mix(1.8, *parts), 1.2, 0.22), peak=0.8)


def record_fanfare():
    seq = [(0.0, 0.14, [67, 72, 76]), (0.16, 0.14, [67, 72, 76]), (0.32, 0.14, [67, 72, 76]),
           (0.48, 0.9, [72, 76, 79, 84])]
    parts = []
    for start, dur, chord in seq:
        for m in chord:
            parts.append((start, brass(m, dur, 0.35)))
        parts.append((start, bell(chord[-1] + 12, dur + 0.4, 0.35)))
    parts += [(0.55 + i * 0.06, 0.15 * bell(96 + (i * 7) % 12, 0.4)) for i in range(10)]
    return finish(reverb(mix(2.0, *parts), 1.2, 0.2), peak=0.8)


def sparkle():
    rng = np.random.default_rng(21)
    parts = []
    for i in range(14):
        m = 88 + int(rng.integers(0, 16))
        parts.append((i * 0.045 + rng.random() * 0.02, bell(m, 0.35, 0.3 + 0.5 * rng.random())))
    shimmer = 0.06 * band(noise(0.8, 22), 6000, 12000) * np.sin(np.pi * t_axis(0.8) / 0.8)
    parts.append((0, shimmer))
    return finish(reverb(mix(1.0, *parts), 0.8, 0.25), peak=0.6)


def star_ding():
    """A star landing in the win dialog: a bright two-note chime with a short glitter."""
    parts = [(0, bell(84, 0.7, 0.8)), (0.07, bell(91, 0.8, 0.7)), (0.07, 0.25 * marimba(79, 0.4))]
    parts += [(0.1 + i * 0.035, 0.15 * bell(96 + (i * 7) % 12, 0.3)) for i in range(6)]
    return finish(reverb(mix(1.0, *parts), 0.7, 0.22), peak=0.7)


def small_pop():
    body = np.sin(sweep(500, 1400, 0.05)) * np.exp(-t_axis(0.05) / 0.016)
    return finish(mix(0.06, (0, body)), peak=0.55)


def win_fanfare():
    melody = [(0.0, 0.12, 72), (0.13, 0.12, 76), (0.26, 0.12, 79), (0.39, 0.25, 84),
              (0.66, 0.12, 79), (0.79, 0.9, 84)]
    parts = []
    for start, dur, m in melody:
        parts.append((start, marimba(m, dur + 0.3, 0.8)))
        parts.append((start, brass(m, dur, 0.25)))
    for m in (60, 64, 67, 72):
        parts.append((0.79, epiano(m, 1.1, 0.3)))
    parts.append((0.79, kick(0.5)))
    parts += [(0.85 + i * 0.05, 0.12 * bell(96 + (i * 5) % 12, 0.4)) for i in range(8)]
    return finish(reverb(mix(2.3, *parts), 1.2, 0.2), peak=0.8)


def disappointment():
    parts = []
    notes = [(0.0, 0.32, 67), (0.36, 0.32, 66), (0.72, 0.32, 65), (1.08, 1.0, 64)]
    for start, dur, m in notes:
        t = t_axis(dur)
        wah = 0.5 + 0.5 * np.sin(np.pi * np.minimum(1, t / 0.25))
        bend = 0 if dur < 0.5 else -0.6 * np.maximum(0, t - 0.4) / (dur - 0.4)
        f = midi_hz(m - 12) * 2 ** (bend / 12) * (1 + 0.006 * np.sin(2 * np.pi * 5 * t))
        saw = signal.sawtooth(2 * np.pi * np.cumsum(f) / SR)
        x = lowpass(saw, 900) * wah * attack_release(len(t), 0.03, 0.08)
        parts.append((start, 0.6 * x))
    return finish(reverb(mix(2.4, *parts), 1.0, 0.15), peak=0.7)


def swoosh():
    dur = 0.45
    t = t_axis(dur)
    n = noise(dur, 31)
    # A band sweeping up then fading, built from short filtered blocks crossfaded together.
    out = np.zeros_like(n)
    block = 512
    window = np.hanning(block * 2)
    for start in range(0, len(n) - block * 2, block):
        frac = start / len(n)
        centre = 400 * (12 ** frac)
        seg = band(n[start:start + block * 2], centre * 0.7, min(centre * 1.6, 18000))
        out[start:start + block * 2] += seg * window
    env = np.sin(np.pi * np.minimum(1, t / dur)) ** 1.5
    return finish(out * env, peak=0.6, fade_out=0.05)


def line_zap():
    # A special candy's line: a bright zap racing down with a crackle behind it.
    dur = 0.4
    t = t_axis(dur)
    zap = np.sin(sweep(2400, 180, dur)) * np.exp(-t / 0.12)
    crackle = 0.35 * band(noise(dur, 41), 1500, 7000) * np.exp(-t / 0.08)
    return finish(reverb(mix(0.6, (0, zap), (0, crackle), (0.02, 0.3 * bell(91, 0.3))), 0.5, 0.12),
                  peak=0.7)


def blast():
    # A bomb going off: a deep thump under a burst of rumbling noise.
    dur = 0.6
    t = t_axis(dur)
    thump = np.sin(sweep(140, 40, dur)) * np.exp(-t / 0.15)
    rumble = lowpass(noise(dur, 43), 1200) * np.exp(-t / 0.18)
    return finish(reverb(mix(0.8, (0, thump), (0, 0.8 * rumble), (0, 0.4 * kick(1.0))), 0.6, 0.1),
                  peak=0.8)


def error_blip():
    # A tap on a lone candy: two soft low blips going down.
    def blip(m, dur):
        t = t_axis(dur)
        sq = signal.square(2 * np.pi * midi_hz(m) * t) * 0.3 + np.sin(2 * np.pi * midi_hz(m) * t)
        return lowpass(sq, 1800) * attack_release(len(t), 0.005, 0.04)
    return finish(mix(0.26, (0, blip(55, 0.1)), (0.12, blip(50, 0.14))), peak=0.5)


def collected_chime():
    # A piece brought down to the exit: a quick rising chime.
    parts = [(i * 0.06, bell(m, 0.5, 0.7)) for i, m in enumerate([79, 84, 88, 91])]
    return finish(reverb(mix(0.9, *parts), 0.7, 0.18), peak=0.7)


def achieve():
    # Bonus time begins: a quick rising run into a held bright chord, glitter on top.
    parts = [(i * 0.06, marimba(m, 0.3, 0.7)) for i, m in enumerate([72, 76, 79, 83, 86])]
    for m in (84, 88, 91):
        parts.append((0.32, bell(m, 1.0, 0.5)))
        parts.append((0.32, brass(m - 12, 0.5, 0.2)))
    parts += [(0.4 + i * 0.04, 0.14 * bell(98 + (i * 5) % 10, 0.35)) for i in range(9)]
    return finish(reverb(mix(1.7, *parts), 1.0, 0.22), peak=0.8)


def drop():
    # A candy turning into an exploding one: a round drop falling in, with a short ring.
    dur = 0.16
    body = np.sin(sweep(1100, 320, dur)) * np.exp(-t_axis(dur) / 0.05)
    return finish(reverb(mix(0.4, (0, body), (0.05, 0.25 * bell(91, 0.25))), 0.4, 0.12),
                  peak=0.65)


EFFECTS = {
    "sounds/button_click.wav": button_click,
    "sounds/syms.wav": gem_pop,
    "sounds/tap-0.wav": lambda: tap(0),
    "sounds/tap-1.wav": lambda: tap(1),
    "sounds/tap-2.wav": lambda: tap(2),
    "sounds/tap-3.wav": lambda: tap(3),
    "sounds/Good.wav": praise,
    "sounds/add_bowl.wav": coin,
    "sounds/finish-stage.wav": finish_stage,
    "sounds/record-breaking.wav": record_fanfare,
    "sounds/light.wav": sparkle,
    "sounds/star.wav": star_ding,
    "sounds/bubbleStick.wav": small_pop,
    "sounds/Cartoon_Win.wav": win_fanfare,
    "sounds/disappointment.wav": disappointment,
    "sounds/info_swoop_in1.wav": swoosh,
    "sounds/cs.wav": line_zap,
    "sounds/bz.wav": blast,
    "sounds/achieve.wav": achieve,
    "sounds/drop.wav": drop,
    "sounds/swap_error.wav": error_blip,
    "sounds/xr_down.wav": collected_chime,
}


# ---------------------------------------------------------------- music

def render_loop(length, events, wet=0.2):
    """Renders (seconds, samples) events into a loop of `length` seconds: whatever rings past
    the end (notes and echo) is folded onto the start, so the loop repeats seamlessly."""
    tail = 3.0
    buf = mix(length + tail, *events)
    buf = reverb(buf, 1.6, wet, seed=3)
    n = int(round(length * SR))
    loop = buf[:n].copy()
    rest = buf[n:]
    loop[: len(rest)] += rest[: n]
    return loop


def chord_notes(root, kind):
    shape = {"maj": (0, 4, 7), "min": (0, 3, 7), "maj7": (0, 4, 7, 11), "m7": (0, 3, 7, 10),
             "7": (0, 4, 7, 10), "sus": (0, 5, 7)}[kind]
    return [root + s for s in shape]


def menu_music():
    """Cheerful: 120 bpm, 12 bars in C major, marimba tune over piano, bass and light drums."""
    beat = 0.5
    bars = [(60, "maj"), (57, "min"), (53, "maj"), (55, "maj"),
            (60, "maj"), (57, "min"), (50, "min"), (55, "7"),
            (53, "maj"), (55, "maj"), (52, "min"), (57, "min")]
    # Tune: (beat in bar, length in beats, note) per bar.
    tune = [
        [(0, 1, 76), (1, 0.5, 79), (1.5, 0.5, 76), (2, 1, 72), (3, 1, 74)],
        [(0, 1.5, 76), (1.5, 0.5, 72), (2, 1, 69), (3, 1, 72)],
        [(0, 1, 77), (1, 0.5, 76), (1.5, 0.5, 74), (2, 1, 72), (3, 1, 69)],
        [(0, 2, 71), (2, 0.5, 74), (2.5, 0.5, 76), (3, 1, 79)],
        [(0, 1, 84), (1, 0.5, 83), (1.5, 0.5, 79), (2, 1, 76), (3, 1, 79)],
        [(0, 1.5, 81), (1.5, 0.5, 79), (2, 1, 76), (3, 1, 72)],
        [(0, 1, 74), (1, 0.5, 77), (1.5, 0.5, 81), (2, 1, 79), (3, 1, 77)],
        [(0, 2, 79), (2, 1, 77), (3, 1, 74)],
        [(0, 1, 72), (1, 1, 77), (2, 1, 81), (3, 1, 77)],
        [(0, 1, 71), (1, 1, 74), (2, 1, 79), (3, 1, 74)],
        [(0, 1, 76), (1, 0.5, 79), (1.5, 0.5, 83), (2, 1, 79), (3, 1, 76)],
        [(0, 2, 72), (2, 1, 76), (3, 1, 71)],
    ]
    events = []
    seed = 100
    for b, ((root, kind), line) in enumerate(zip(bars, tune)):
        t0 = b * 4 * beat
        notes = chord_notes(root, kind)
        for k in (0, 1.5, 2, 3.5):
            for m in notes:
                events.append((t0 + k * beat, epiano(m + 12 if m < 60 else m, beat * 1.2, 0.09)))
        for k, m in ((0, root - 24), (1.5, root - 24), (2, root - 12), (3, root - 24 + 7)):
            events.append((t0 + k * beat, pluck_bass(m, beat * 0.9, 0.5)))
        for start, length, m in line:
            events.append((t0 + start * beat, marimba(m, length * beat + 0.25, 0.42)))
            events.append((t0 + start * beat, bell(m + 12, 0.4, 0.05)))
        for k in range(4):
            events.append((t0 + k * beat, kick(0.32 if k % 2 == 0 else 0.2)))
        for k in range(8):
            seed += 1
            events.append((t0 + k * beat / 2, hat(seed, 0.05 if k % 2 else 0.08)))
    return render_loop(len(bars) * 4 * beat, events)


def game_music():
    """Calm: 84 bpm, 8 bars in F major, soft pad, slow bell arpeggios and a quiet shaker."""
    beat = 60 / 84
    bars = [(53, "maj7"), (50, "m7"), (46, "maj7"), (48, "sus"),
            (53, "maj7"), (57, "m7"), (46, "maj7"), (48, "7")]
    arp = [0, 1, 2, 3, 2, 1, 2, 3]
    events = []
    seed = 500
    for b, (root, kind) in enumerate(bars):
        t0 = b * 4 * beat
        notes = chord_notes(root, kind)
        for m in notes:
            events.append((t0, pad(m + 12, 4 * beat + 0.3, 0.1)))
        events.append((t0, pluck_bass(root - 12, 2 * beat, 0.45)))
        events.append((t0 + 2.5 * beat, pluck_bass(root - 12 + 7, 1.5 * beat, 0.3)))
        for k, i in enumerate(arp):
            m = notes[i % len(notes)] + 24
            events.append((t0 + k * beat / 2, bell(m, 1.2, 0.12 if k % 2 == 0 else 0.08)))
        for k in range(8):
            seed += 1
            events.append((t0 + k * beat / 2, shaker(seed, 0.03 if k % 2 else 0.045)))
    return render_loop(len(bars) * 4 * beat, events, wet=0.28)


MUSIC = {
    "sounds/bg1.mp3": (menu_music, 0.7),
    "sounds/bg2.mp3": (game_music, 0.6),
}


def mp3_bytes(x, peak):
    x = x * (peak / max(1e-9, np.max(np.abs(x))))
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "in.wav")
        dst = os.path.join(tmp, "out.mp3")
        with open(src, "wb") as f:
            f.write(wav_bytes(x))
        subprocess.run(["lame", "--quiet", "-m", "m", "--abr", "80", "-q", "2", "--noreplaygain",
                        "--tt", "Wundo", src, dst], check=True)
        with open(dst, "rb") as f:
            return f.read()


def main(only=None):
    for path, make in EFFECTS.items():
        if only and path not in only:
            continue
        write_bytes(res(path), wav_bytes(make()))
    for path, (make, peak) in MUSIC.items():
        if only and path not in only:
            continue
        write_bytes(res(path), mp3_bytes(make(), peak))
    print(f"sounds: {len(EFFECTS)} effects, {len(MUSIC)} music loops")


if __name__ == "__main__":
    main()
