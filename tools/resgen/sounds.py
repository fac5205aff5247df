"""Makes the game's sound effects (Resources/Sounds/*.wav: 16-bit mono PCM at
22050 Hz, each well under 262,144 decoded bytes) and the two music tracks as
16-bit stereo WAV files for the Ogg Vorbis encoder.

Run with Debian's Python (python3-numpy):
    /usr/bin/python3 tools/resgen/sounds.py OUTPUT_ROOT MUSIC_WAV_FOLDER
Every sample comes from fixed formulas and fixed seeds.
"""
import os
import sys
import wave

import numpy as np

RATE = 22050
MUSIC_RATE = 44100


def seconds(duration, rate=RATE):
    return np.arange(int(duration * rate)) / rate


def envelope(t, attack, decay):
    """A quick rise over attack seconds, then an exponential fall."""
    rise = np.clip(t / max(attack, 1e-6), 0.0, 1.0)
    return rise * np.exp(-np.maximum(t - attack, 0.0) / decay)


def tone(freq, t, phase=0.0):
    return np.sin(2 * np.pi * freq * t + phase)


def sweep(f0, f1, t):
    """A sine whose frequency glides from f0 to f1 over t."""
    f = f0 + (f1 - f0) * t / t[-1]
    return np.sin(2 * np.pi * np.cumsum(f) / RATE)


def noise(n, seed):
    return np.random.default_rng(seed).uniform(-1.0, 1.0, n)


def lowpass(x, amount):
    """A one-pole low pass: amount near 1 keeps only the lowest sounds."""
    y = np.empty_like(x)
    acc = 0.0
    for i, v in enumerate(x):
        acc = acc * amount + v * (1.0 - amount)
        y[i] = acc
    return y


def bell(freqs, t, decay):
    return sum(tone(f, t) * np.exp(-t / (decay / (1 + i * 0.6))) / (1 + i) for i, f in enumerate(freqs))


def fade_out(x, length=0.02, rate=RATE):
    n = min(len(x), int(length * rate))
    x = x.copy()
    x[-n:] *= np.linspace(1.0, 0.0, n)
    return x


def normalise(x, peak=0.85):
    m = np.max(np.abs(x))
    return x * (peak / m) if m > 0 else x


def write_wav(path, samples, rate=RATE, channels=1):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    data = np.clip(np.round(samples * 32767.0), -32768, 32767).astype("<i2")
    with wave.open(path, "wb") as out:
        out.setnchannels(channels)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(data.tobytes())


# Effects ----------------------------------------------------------------------

def shuffle():
    parts = []
    for i in range(7):
        t = seconds(0.07)
        burst = lowpass(noise(len(t), 100 + i), 0.35) * envelope(t, 0.004, 0.025)
        parts += [burst, np.zeros(int(0.025 * RATE))]
    return np.concatenate(parts)


def tile_placement():
    t = seconds(0.25)
    knock = tone(180, t) * envelope(t, 0.002, 0.05) + 0.5 * tone(420, t) * envelope(t, 0.001, 0.02)
    click = lowpass(noise(len(t), 2), 0.2) * envelope(t, 0.001, 0.008)
    return knock + 0.6 * click


def ring():
    t = seconds(1.2)
    return bell((1320, 1980, 2640, 3960), t, 0.5)


def sword():
    t = seconds(0.7)
    scrape = lowpass(noise(len(t), 3), 0.05) * sweep(900, 2400, t) * envelope(t, 0.05, 0.12)
    clang = bell((1046, 1568, 2793), t, 0.2) * envelope(t, 0.002, 0.3)
    return scrape + 0.7 * clang


def shield():
    t = seconds(0.6)
    thud = tone(95, t) * envelope(t, 0.003, 0.12) + 0.6 * tone(210, t) * envelope(t, 0.002, 0.07)
    metal = bell((620, 935, 1410), t, 0.15)
    return thud + 0.4 * metal


def invert():
    t = seconds(0.9)
    up = sweep(300, 1200, t) * envelope(t, 0.02, 0.35)
    down = sweep(1200, 300, t) * envelope(t, 0.02, 0.35)
    return up + 0.7 * down * tone(6, t)


def protection():
    t = seconds(1.1)
    chord = sum(tone(f, t) for f in (523.25, 659.25, 783.99, 1046.5)) * envelope(t, 0.15, 0.45)
    return chord * (1.0 + 0.2 * tone(5, t))


def break_protection():
    t = seconds(0.7)
    crack = lowpass(noise(len(t), 5), 0.1) * envelope(t, 0.001, 0.05)
    falling = sweep(900, 200, t) * envelope(t, 0.01, 0.2)
    shards = bell((2200, 3100, 4150), t, 0.12) * envelope(t, 0.03, 0.2)
    return crack + 0.6 * falling + 0.4 * shards


def fire():
    t = seconds(1.4)
    roar = lowpass(noise(len(t), 6), 0.9) * 6.0
    crackle = (noise(len(t), 7) > 0.985) * noise(len(t), 8) * 0.8
    return (roar + crackle) * envelope(t, 0.15, 0.5)


def water():
    t = seconds(1.3)
    wash = lowpass(noise(len(t), 9), 0.8) * 4.0 * (0.6 + 0.4 * tone(3, t))
    drops = sum(sweep(700 + 150 * i, 1400 + 150 * i, seconds(0.08)) * envelope(seconds(0.08), 0.002, 0.03)
                for i in range(1))
    out = wash * envelope(t, 0.1, 0.5)
    for i, start in enumerate((0.1, 0.35, 0.6, 0.8)):
        s = int(start * RATE)
        out[s:s + len(drops)] += 0.5 * drops * (1 - 0.15 * i)
    return out


def wind():
    t = seconds(1.6)
    air = noise(len(t), 10)
    a = lowpass(air, 0.97) * 14.0
    b = lowpass(air, 0.9) * 4.0
    howl = a * (0.5 + 0.5 * tone(0.8, t)) + b * 0.3 + 0.08 * sweep(400, 700, t)
    return howl * envelope(t, 0.4, 0.6)


def earth():
    t = seconds(1.2)
    rumble = lowpass(noise(len(t), 11), 0.985) * 25.0
    thump = tone(55, t) * envelope(t, 0.005, 0.25)
    gravel = lowpass(noise(len(t), 12), 0.5) * envelope(t, 0.02, 0.15) * 0.6
    return (rumble + thump + gravel) * envelope(t, 0.01, 0.5)


def horn():
    t = seconds(1.3)
    f = 220 * (1 + 0.02 * np.minimum(t / 0.1, 1.0))
    phase = 2 * np.pi * np.cumsum(f) / RATE
    body = sum(np.sin(k * phase) / k for k in range(1, 7))
    return body * envelope(t, 0.12, 0.7) * (1 + 0.05 * tone(5, t))


def drum():
    parts = []
    for i, gap in enumerate((0.18, 0.18, 0.36)):
        t = seconds(gap)
        f = 140 - 60 * t / t[-1]
        hit = np.sin(2 * np.pi * np.cumsum(f) / RATE) * envelope(t, 0.002, 0.08)
        hit += 0.3 * lowpass(noise(len(t), 20 + i), 0.3) * envelope(t, 0.001, 0.02)
        parts.append(hit)
    return np.concatenate(parts)


def mirror():
    t = seconds(1.2)
    shimmer = sum(tone(f, t) * envelope(t - d, 0.005, 0.3) * (t >= d)
                  for d, f in ((0.0, 1568), (0.08, 2093), (0.16, 2637), (0.24, 3136)))
    return shimmer * (1 + 0.3 * tone(9, t))


def coin():
    t = seconds(0.8)
    first = bell((1975, 2960, 3950), t, 0.25)
    second = np.zeros_like(t)
    d = int(0.09 * RATE)
    second[d:] = bell((2637, 3950, 5270), t[:-d], 0.3)
    return first + 0.8 * second


def spirit():
    t = seconds(1.8)
    pad = sum(tone(f * (1 + 0.003 * i), t) for i, f in enumerate((293.66, 440.0, 587.33, 698.46)))
    air = lowpass(noise(len(t), 13), 0.7) * 0.6
    return (pad * (0.6 + 0.4 * tone(2.5, t)) + air) * envelope(t, 0.3, 0.6)


def selection():
    t = seconds(0.3)
    return (tone(880, t) + 0.5 * tone(1320, t)) * envelope(t, 0.003, 0.07) + \
        0.6 * np.concatenate([np.zeros(int(0.06 * RATE)), (tone(1320, t) * envelope(t, 0.003, 0.07))[:len(t) - int(0.06 * RATE)]])


EFFECTS = {
    "shuffle": shuffle, "TilePlacement": tile_placement, "ring": ring, "sword": sword, "shield": shield,
    "invert": invert, "protection": protection, "breakProtection": break_protection, "fire": fire,
    "water": water, "earth": earth, "wind": wind, "horn": horn, "drum": drum, "mirror": mirror,
    "coin": coin, "spirit": spirit, "selection": selection,
}


# Music ------------------------------------------------------------------------------

NOTE = {n: i for i, n in enumerate(["C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"])}


def pitch(name):
    """'A4' -> 440 Hz."""
    octave = int(name[-1])
    return 440.0 * 2 ** ((NOTE[name[:-1]] + 12 * (octave - 4) - 9) / 12.0)


def voice(freq, duration, rate, harmonics, attack, decay, vibrato=0.0):
    t = np.arange(int(duration * rate)) / rate
    phase = 2 * np.pi * freq * t + vibrato * np.sin(2 * np.pi * 5 * t)
    wave_ = sum(a * np.sin(k * phase) for k, a in harmonics)
    env = np.clip(t / attack, 0, 1) * np.exp(-t / decay)
    tail = np.clip((duration - t) / 0.05, 0, 1)
    return wave_ * env * tail


def render_track(chords, melody, bar, bars, rate, pad_harm, lead_harm):
    """Chords: one per bar (note names); melody: (bar, beat, note, beats)
    events repeated every len(chords) bars. The track loops cleanly: it
    ends where it began, and every note fades before the end."""
    total = int(bar * bars * rate)
    left = np.zeros(total)
    right = np.zeros(total)
    beat = bar / 4
    for b in range(bars):
        chord = chords[b % len(chords)]
        start = int(b * bar * rate)
        for i, name in enumerate(chord):
            note = voice(pitch(name), bar * 1.0, rate, pad_harm, bar * 0.3, bar * 1.2) * 0.16
            end = min(total, start + len(note))
            pan = 0.35 + 0.3 * i / max(1, len(chord) - 1)
            left[start:end] += note[:end - start] * (1 - pan)
            right[start:end] += note[:end - start] * pan
        # An arpeggio on the chord, one note per beat.
        for k in range(4):
            name = chord[(k + b) % len(chord)]
            freq = pitch(name) * 2
            s = start + int(k * beat * rate)
            note = voice(freq, beat * 1.5, rate, ((1, 1.0), (2, 0.2)), 0.01, beat * 0.6) * 0.08
            e = min(total, s + len(note))
            left[s:e] += note[:e - s] * 0.6
            right[s:e] += note[:e - s] * 0.4
    cycle = len(chords)
    for b in range(0, bars, cycle):
        # Every third pass leaves the melody out.
        if b + cycle > bars or (b // cycle) % 3 == 2:
            continue
        for mb, mbeat, name, length in melody:
            s = int(((b + mb) * bar + mbeat * beat) * rate)
            note = voice(pitch(name), length * beat, rate, lead_harm, 0.04, length * beat * 1.5, 0.02) * 0.14
            e = min(total, s + len(note))
            if s < total:
                left[s:e] += note[:e - s] * 0.45
                right[s:e] += note[:e - s] * 0.55
    # An echo across the channels.
    delay = int(beat * 0.75 * rate)
    left[delay:] += 0.3 * right[:-delay].copy()
    right[delay:] += 0.3 * left[:-delay].copy()
    # The track starts and ends in silence, so that it repeats cleanly.
    fade_in = np.minimum(np.arange(total) / (0.05 * rate), 1.0)
    fade_out_ = np.minimum((total - 1 - np.arange(total)) / (2.0 * rate), 1.0)
    left *= fade_in * fade_out_
    right *= fade_in * fade_out_
    stereo = np.stack([left, right], axis=1)
    return normalise(stereo, 0.8)


def menu_music():
    chords = [["D3", "A3", "F4"], ["A#2", "F3", "D4"], ["F3", "C4", "A4"], ["C3", "G3", "E4"],
              ["D3", "A3", "F4"], ["G2", "D3", "A#3"], ["A2", "E3", "C#4"], ["D3", "A3", "D4"]]
    melody = [(0, 0, "A4", 2), (0, 2, "F4", 2), (1, 0, "D5", 3), (2, 0, "C5", 2), (2, 2, "A4", 2),
              (3, 0, "G4", 4), (4, 0, "A4", 2), (4, 2, "D5", 2), (5, 0, "A#4", 3), (6, 0, "C#5", 2),
              (6, 2, "E5", 2), (7, 0, "D5", 4)]
    return render_track(chords, melody, 3.2, 40, MUSIC_RATE, ((1, 1.0), (2, 0.3), (3, 0.1)),
                        ((1, 1.0), (3, 0.25), (5, 0.08)))


def match_music():
    chords = [["A2", "E3", "C4"], ["F2", "C3", "A3"], ["C3", "G3", "E4"], ["G2", "D3", "B3"],
              ["A2", "E3", "C4"], ["D3", "A3", "F4"], ["E3", "B3", "G#4"], ["A2", "E3", "A3"]]
    melody = [(0, 0, "E4", 1), (0, 1, "A4", 1), (0, 2, "C5", 2), (1, 0, "A4", 2), (1, 2, "F4", 2),
              (2, 0, "G4", 1), (2, 1, "E4", 1), (2, 2, "C5", 2), (3, 0, "B4", 4), (4, 2, "E5", 2),
              (5, 0, "D5", 2), (5, 2, "A4", 2), (6, 0, "G#4", 3), (7, 0, "A4", 4)]
    return render_track(chords, melody, 2.8, 48, MUSIC_RATE, ((1, 1.0), (2, 0.5), (4, 0.1)),
                        ((1, 1.0), (2, 0.35), (3, 0.15)))


def main(root, music_folder):
    for name, make in EFFECTS.items():
        samples = fade_out(normalise(make()))
        write_wav(os.path.join(root, "Resources/Sounds/%s.wav" % name), samples)
    write_wav(os.path.join(music_folder, "MenuTheme.wav"), menu_music(), MUSIC_RATE, 2)
    write_wav(os.path.join(music_folder, "MatchTheme.wav"), match_music(), MUSIC_RATE, 2)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
