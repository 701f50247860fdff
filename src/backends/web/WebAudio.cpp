#include "backends/web/WebAudio.hpp"

#include <emscripten.h>

namespace dovrel {

namespace {

// Sounds by number in Module.dovrelAudio.sounds: the decoded buffer (once the browser has it),
// the source playing, and until when a one-shot counts as playing. plays counts every play for
// the page's tests.
// clang-format off
EM_JS(int, audioLoad, (const char* file), {
    const a = Module.dovrelAudio = Module.dovrelAudio || {sounds : new Map(), next : 1, plays : []};
    if (!a.context) {
        const Context = window.AudioContext || window.webkitAudioContext;
        a.context = Context ? new Context() : null;
    }
    const id = a.next++;
    const sound = {buffer : null, source : null, until : 0, looping : false, name : UTF8ToString(file)};
    a.sounds.set(id, sound);
    if (a.context && sound.name) {
        try {
            const bytes = FS.readFile(sound.name);
            a.context.decodeAudioData(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength))
                .then((buffer) => { sound.buffer = buffer; })
                .catch((e) => console.log("audio: " + sound.name + " cannot be decoded"));
        } catch (e) {
            console.log("audio: " + sound.name + " cannot be read");
        }
    }
    return id;
});

EM_JS(void, audioPlay, (int id, int loop), {
    const a = Module.dovrelAudio;
    const sound = a.sounds.get(id);
    if (!sound) {
        return;
    }
    if (sound.source) {
        sound.source.onended = null;
        sound.source.stop();
        sound.source = null;
    }
    a.plays.push({name : sound.name, loop : !!loop, at : performance.now()});
    sound.looping = !!loop;
    const length = sound.buffer ? sound.buffer.duration : 0.1;
    sound.until = performance.now() + length * 1000;
    if (!a.context || !sound.buffer) {
        return;
    }
    const source = a.context.createBufferSource();
    source.buffer = sound.buffer;
    source.loop = !!loop;
    source.connect(a.context.destination);
    source.onended = () => {
        if (sound.source === source) {
            sound.source = null;
            sound.looping = false;
        }
    };
    source.start();
    sound.source = source;
});

EM_JS(void, audioStop, (int id), {
    const sound = Module.dovrelAudio.sounds.get(id);
    if (sound) {
        if (sound.source) {
            sound.source.onended = null;
            sound.source.stop();
            sound.source = null;
        }
        sound.looping = false;
        sound.until = 0;
    }
});

EM_JS(int, audioPlaying, (int id), {
    const sound = Module.dovrelAudio.sounds.get(id);
    return sound && (sound.looping || performance.now() < sound.until) ? 1 : 0;
});

EM_JS(void, audioForget, (int id), {
    const a = Module.dovrelAudio;
    const sound = a.sounds.get(id);
    if (sound && sound.source) {
        sound.source.onended = null;
        sound.source.stop();
    }
    a.sounds.delete(id);
});
// clang-format on

} // namespace

std::unique_ptr<Sound> WebAudio::load(const std::string& path) {
    for (const char* extension : {".wav", ".ogg", ".mp3"}) {
        const std::string file = resources_.filePath(path + extension);
        if (!file.empty()) {
            return std::make_unique<WebSound>(file);
        }
    }
    return std::make_unique<WebSound>(std::string());
}

WebSound::WebSound(const std::string& file) : id_(audioLoad(file.c_str())) {}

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
