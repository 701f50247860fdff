/*
 * Plays tones and sound files through the browser's Web Audio, with the playing state in one
 * JavaScript object, Module.dovrelAudio. WebAudio decides whether a name is a tone, a file or
 * silence; WebSound holds a number by which the JavaScript functions look the sound up.
 * audioInit() has to run before the others, so load() and defineTone() call it first. Files are
 * decoded in the background, so a sound can be played before its buffer arrives.
 */
#include "backends/web/WebAudio.hpp"

#include <emscripten.h>

namespace dovrel {

namespace {

// clang-format off
// Sounds by number in Module.dovrelAudio.sounds: their buffer (once there is one: a file is
// decoded by the browser), the source playing with its gain, and until when a one-shot counts as
// playing. Tones by name in tones, their buffers made when first loaded; plays lists every play
// for the page's tests. The audio context is made when a sound is first loaded, or at the first
// tap (wake): starting one costs 70 ms, too much for the first frame.
EM_JS(void, audioInit, (), {
    if (Module.dovrelAudio) {
        // Both load() and defineTone() come here; making the object again would lose the tones and
        // sounds it holds.
        return;
    }
    const Context = window.AudioContext || window.webkitAudioContext;
    const a = Module.dovrelAudio = {sounds : new Map(), tones : new Map(), next : 1, plays : [], context : null, fade : 0.005};
    a.open = () => {
        if (!a.context && Context) {
            a.context = new Context();
        }
        return a.context;
    };
    a.wake = () => {
        if (a.open() && a.context.state === "suspended") {
            a.context.resume();
        }
    };
    a.toneBuffer = (name) => {
        const tone = a.tones.get(name);
        if (!tone || !a.open()) {
            return null;
        }
        if (!tone.buffer) {
            const rate = a.context.sampleRate;
            // At 48000 samples a second a tone of 0.5 s gets 24000 samples. At least one is made
            // because createBuffer refuses a length of zero.
            tone.buffer = a.context.createBuffer(1, Math.max(1, Math.round(tone.seconds * rate)), rate);
            const samples = tone.buffer.getChannelData(0);
            for (let i = 0; i < samples.length; ++i) {
                samples[i] = tone.volume * Math.sin(2 * Math.PI * tone.frequency * i / rate);
            }
        }
        return tone.buffer;
    };
    // Fades the playing source out over the fade and stops it once silent.
    a.silence = (sound) => {
        if (sound.source) {
            const now = a.context.currentTime;
            sound.gain.gain.cancelScheduledValues(now);
            // Pins the gain at its present value as the start of the ramp, so a sound stopped
            // during its fade-in goes down from there without a jump.
            sound.gain.gain.setValueAtTime(sound.gain.gain.value, now);
            sound.gain.gain.linearRampToValueAtTime(0, now + a.fade);
            sound.source.onended = null;
            sound.source.stop(now + a.fade);
            sound.source = null;
        }
        sound.looping = false;
        sound.until = 0;
    };
});

// Defining a name again replaces its entry and clears the buffer: the next load makes new samples,
// while sounds already loaded keep the old ones.
EM_JS(void, audioDefineTone, (const char* name, float frequency, float seconds, float volume), {
    Module.dovrelAudio.tones.set(UTF8ToString(name), {frequency : frequency, seconds : seconds, volume : volume, buffer : null});
});

EM_JS(int, audioLoad, (const char* source, int tone), {
    const a = Module.dovrelAudio;
    const id = a.next++;
    const sound = {buffer : null, source : null, gain : null, until : 0, looping : false, name : UTF8ToString(source)};
    a.sounds.set(id, sound);
    if (tone) {
        sound.buffer = a.toneBuffer(sound.name);
        return id;
    }
    if (!sound.name || !a.open()) {
        return id;
    }
    try {
        const bytes = FS.readFile(sound.name);
        // decodeAudioData takes over the ArrayBuffer it is given, and bytes may be a view into a
        // larger one, so it gets a copy of exactly the file's bytes.
        a.context.decodeAudioData(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength))
            .then((buffer) => { sound.buffer = buffer; })
            .catch(() => console.log("audio: " + sound.name + " cannot be decoded"));
    } catch (e) {
        console.log("audio: " + sound.name + " cannot be read");
    }
    return id;
});

EM_JS(void, audioPlay, (int id, int loop), {
    const a = Module.dovrelAudio;
    const sound = a.sounds.get(id);
    if (!sound) {
        return;
    }
    a.silence(sound);
    a.plays.push({name : sound.name, loop : !!loop, at : performance.now()});
    sound.looping = !!loop;
    const length = sound.buffer ? sound.buffer.duration : 0.1;
    sound.until = performance.now() + length * 1000;
    if (!a.context || !sound.buffer) {
        // Nothing is heard without a buffer, but the sound already counts as playing: for 0.1 s,
        // or until stopped when looped.
        return;
    }
    const now = a.context.currentTime;
    const gain = a.context.createGain();
    gain.gain.setValueAtTime(0, now);
    gain.gain.linearRampToValueAtTime(1, now + a.fade);
    if (!loop) {
        // For a sound of 0.1 s the gain holds from 5 ms to 95 ms and reaches zero at 100 ms. For
        // one of 8 ms the fade-out would start at 3 ms, inside the fade-in, so it is put off to 5
        // ms.
        gain.gain.setValueAtTime(1, now + Math.max(a.fade, length - a.fade));
        gain.gain.linearRampToValueAtTime(0, now + length);
    }
    gain.connect(a.context.destination);
    const source = a.context.createBufferSource();
    source.buffer = sound.buffer;
    source.loop = !!loop;
    source.connect(gain);
    source.onended = () => {
        if (sound.source === source) {
            sound.source = null;
            sound.looping = false;
        }
    };
    source.start(now);
    sound.source = source;
    sound.gain = gain;
});

EM_JS(void, audioStop, (int id), {
    const a = Module.dovrelAudio;
    const sound = a.sounds.get(id);
    if (sound) {
        a.silence(sound);
    }
});

// until is on the page's clock, which runs on while the audio context is suspended; a loop has no
// set end and counts until stopped.
EM_JS(int, audioPlaying, (int id), {
    const sound = Module.dovrelAudio.sounds.get(id);
    return sound && (sound.looping || performance.now() < sound.until) ? 1 : 0;
});

EM_JS(void, audioForget, (int id), {
    const a = Module.dovrelAudio;
    const sound = a.sounds.get(id);
    if (sound) {
        a.silence(sound);
    }
    a.sounds.delete(id);
});
// clang-format on

} // namespace

std::unique_ptr<Sound> WebAudio::load(const std::string& path) {
    audioInit();
    // A tone wins over a file of the same name. With neither, the empty source below gives a
    // silent sound, so the caller need not check for null.
    if (definesTone(path)) {
        return std::make_unique<WebSound>(path, true);
    }
    for (const char* extension : {".wav", ".ogg", ".mp3"}) {
        const std::string file = resources_.filePath(path + extension);
        if (!file.empty()) {
            return std::make_unique<WebSound>(file, false);
        }
    }
    return std::make_unique<WebSound>(std::string(), false);
}

void WebAudio::defineTone(const std::string& name, const Tone& tone) {
    audioInit();
    tones_.insert_or_assign(name, tone);
    audioDefineTone(name.c_str(), tone.frequency, tone.seconds, tone.volume);
}

bool WebAudio::definesTone(std::string_view name) const {
    return tones_.find(name) != tones_.end();
}

WebSound::WebSound(const std::string& source, bool tone)
    : id_(audioLoad(source.c_str(), tone ? 1 : 0)) {}

WebSound::~WebSound() {
    audioForget(id_);
}

void WebSound::play(bool loop) {
    audioPlay(id_, loop ? 1 : 0);
}

void WebSound::stop() {
    audioStop(id_);
}

bool WebSound::isPlaying() const {
    return audioPlaying(id_) != 0;
}

} // namespace dovrel
