/*
 * Plays 16-bit mono clips through OpenAL on a fixed set of sources, one per player. The
 * constructor opens the default device, makes a context and generates the sources; add_clip then
 * uploads PCM into buffers whose OpenAL names serve as the clip numbers for start. If opening
 * fails, device and context are null, playback calls do nothing and queries return zero or false.
 * The object owns the device, context, sources and buffers and frees them in its destructor.
 */
#include "audio/OpenAlOutput.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <QtEndian>
#include <vector>

namespace gw {

struct OpenAlOutput::Impl {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    std::vector<ALuint> sources;
    std::vector<ALuint> buffers;

    // Several outputs may exist (tests); every call goes to this one's context.
    bool bind() const {
        if (context == nullptr) {
            return false;
        }
        // OpenAL calls act on the current context, which is shared by the whole process.
        if (alcGetCurrentContext() != context) {
            alcMakeContextCurrent(context);
        }
        return true;
    }

    bool valid(int player) const {
        return player >= 0 && std::size_t(player) < sources.size() && bind();
    }
};

OpenAlOutput::OpenAlOutput(int players)
    : _d(std::make_unique<Impl>()) {
    _d->device = alcOpenDevice(nullptr);
    if (_d->device == nullptr) {
        return;
    }
    _d->context = alcCreateContext(_d->device, nullptr);
    if (_d->context == nullptr || alcMakeContextCurrent(_d->context) == ALC_FALSE) {
        // A failed context takes the device down too, so the two pointers are either both null or
        // both set.
        if (_d->context != nullptr) {
            alcDestroyContext(_d->context);
            _d->context = nullptr;
        }
        alcCloseDevice(_d->device);
        _d->device = nullptr;
        return;
    }
    // Clears any earlier error, so the check below tells only about alGenSources.
    alGetError();
    _d->sources.resize(std::size_t(players));
    alGenSources(ALsizei(players), _d->sources.data());
    if (alGetError() != AL_NO_ERROR) {
        // The context stays for the destructor to free, but is_open reports false with no sources.
        _d->sources.clear();
    }
    for (ALuint s : _d->sources) {
        alSourcei(s, AL_LOOPING, AL_FALSE);
        alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE); // no 3D placement: every effect is centred
    }
}

OpenAlOutput::~OpenAlOutput() {
    if (_d->bind()) {
        for (ALuint s : _d->sources) {
            alSourceStop(s);
            // OpenAL refuses to delete a buffer still attached to a source, so each source is
            // emptied before the buffers go.
            alSourcei(s, AL_BUFFER, 0);
        }
        if (!_d->sources.empty()) {
            alDeleteSources(ALsizei(_d->sources.size()), _d->sources.data());
        }
        if (!_d->buffers.empty()) {
            alDeleteBuffers(ALsizei(_d->buffers.size()), _d->buffers.data());
        }
        // A context must not be current when it is destroyed, and it must go before its device is
        // closed.
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(_d->context);
    }
    if (_d->device != nullptr) {
        alcCloseDevice(_d->device);
    }
}

bool OpenAlOutput::is_open() const {
    return _d->context != nullptr && !_d->sources.empty();
}

int OpenAlOutput::player_count() const {
    return int(_d->sources.size());
}

unsigned OpenAlOutput::add_clip(const QByteArray& pcm, int sample_rate) {
    if (!is_open() || !_d->bind() || pcm.size() < 2) {
        return 0;
    }
    // The device takes samples in the machine's byte order.
    const qsizetype frames = pcm.size() / 2;
    std::vector<qint16> samples(std::size_t(frames), 0);
    for (qsizetype i = 0; i < frames; ++i) {
        samples[std::size_t(i)] = qFromLittleEndian<qint16>(pcm.constData() + i * 2);
    }
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    // alBufferData copies the samples, so the vector may go when this method returns.
    alBufferData(buffer, AL_FORMAT_MONO16, samples.data(), ALsizei(frames * 2), sample_rate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        // 0 is OpenAL's null buffer, so it can't be mistaken for a real clip.
        return 0;
    }
    _d->buffers.push_back(buffer);
    return buffer;
}

bool OpenAlOutput::is_playing(int player) const {
    if (!_d->valid(player)) {
        return false;
    }
    ALint state = AL_STOPPED;
    alGetSourcei(_d->sources[std::size_t(player)], AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

void OpenAlOutput::start(int player, unsigned clip, float pitch) {
    if (!_d->valid(player)) {
        return;
    }
    const ALuint s = _d->sources[std::size_t(player)];
    // The buffer of a playing source cannot be changed, so the source is stopped first; a clip
    // still running on this player is cut off.
    alSourceStop(s);
    alSourcei(s, AL_BUFFER, ALint(clip));
    alSourcef(s, AL_PITCH, pitch);
    alSourcePlay(s);
}

void OpenAlOutput::stop_all() {
    for (int i = 0; i < player_count(); ++i) {
        alSourceStop(_d->sources[std::size_t(i)]);
    }
}

unsigned OpenAlOutput::clip_of(int player) const {
    if (!_d->valid(player)) {
        return 0;
    }
    ALint buffer = 0;
    alGetSourcei(_d->sources[std::size_t(player)], AL_BUFFER, &buffer);
    return unsigned(buffer);
}

float OpenAlOutput::pitch_of(int player) const {
    if (!_d->valid(player)) {
        return 0.0f;
    }
    ALfloat pitch = 0.0f;
    alGetSourcef(_d->sources[std::size_t(player)], AL_PITCH, &pitch);
    return pitch;
}

bool OpenAlOutput::set_master_gain(float gain) {
    if (!_d->bind()) {
        return false;
    }
    alGetError();
    // The listener's gain scales all sources at once, so players need no volume of their own.
    alListenerf(AL_GAIN, gain);
    return alGetError() == AL_NO_ERROR;
}

float OpenAlOutput::master_gain() const {
    if (!_d->bind()) {
        return 0.0f;
    }
    ALfloat gain = 0.0f;
    alGetListenerf(AL_GAIN, &gain);
    return gain;
}

} // namespace gw
