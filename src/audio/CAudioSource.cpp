/*
 * Plays one decoder's audio through one OpenAL source and BLOCK_COUNT buffers, decoding block by
 * block into whichever buffer the source has finished with. play fills and queues the buffers;
 * update, run by the audio thread, refills processed ones, restarts after an underrun and
 * announces the end, while LastState tracks what the source was last told to do. Nearly every
 * public call takes a CScope, which holds the source's mutex and asks the context holder whether
 * the context still lives; once it has ended, enterContext forgets the names and the source stays
 * invalid. Event handlers hear of play, pause, stop, update and release through notify.
 */
#include "audio/CAudioSource.h"

#include <algorithm>

#include "audio/ILogger.h"
#include "audio/OpenALText.h"

namespace orv {
namespace audio {

namespace {

const char* const SENDER = "Audio Source";
// Doppler settings as source parameters; OpenAL may refuse them, which the
// error check then reports.
const ALenum SOURCE_DOPPLER_FACTOR = 0xC000;
const ALenum SOURCE_DOPPLER_VELOCITY = 0xC001;

// Any format other than the three named ones, MONO8 included, maps to mono 8-bit.
ALenum toOpenALFormat(AudioFormat format)
{
	switch (format)
	{
	case STEREO8:
		return AL_FORMAT_STEREO8;
	case MONO16:
		return AL_FORMAT_MONO16;
	case STEREO16:
		return AL_FORMAT_STEREO16;
	default:
		return AL_FORMAT_MONO8;
	}
}

} // namespace

CAudioSource::CScope::CScope(CAudioSource& source) : Lock(source.Mutex), Context(source.enterContext())
{
}

// The wrapper made here is not grabbed again, unlike a shared one, so this source's drop is the
// one it gets.
CAudioSource::CAudioSource(IAudioDecoder* decoder, ALCcontext* context, const SClientLimits& limits)
	: CAudioSource(decoder, context ? new CAudioContext(context) : nullptr, false, limits)
{
}

CAudioSource::CAudioSource(IAudioDecoder* decoder, CAudioContext* context, const SClientLimits& limits)
	: CAudioSource(decoder, context, true, limits)
{
}

// The source is valid only when both the buffers and the source name were generated; the buffers
// come first, and a failure there skips the source.
CAudioSource::CAudioSource(IAudioDecoder* decoder, CAudioContext* context, bool shared, const SClientLimits& limits)
	: Context(context)
	, ReadErrors(limits[EL_SOUND_READ_ERRORS])
	, Decoder(decoder)
{
	if (Context && shared)
		Context->grab();
	if (Decoder)
		Decoder->grab();
	CScope scope(*this);
	// Without a context OpenAL has nothing to make the names in.
	if (!Decoder || !Context || !Context->get())
		return;
	// An error left by an earlier call is not this source's.
	alGetError();
	alGenBuffers(BLOCK_COUNT, Buffers);
	HaveBuffers = !checkError();
	if (HaveBuffers)
	{
		alGenSources(1, &Source);
		HaveSource = !checkError();
	}
	Valid = HaveBuffers && HaveSource;
}

CAudioSource::~CAudioSource()
{
	{
		// The lock is held while the names are deleted. The context reference is dropped only
		// after the scope has closed.
		CScope scope(*this);
		// The names are deleted in their own context; an ended context took
		// them with it, and another context's errors are not ours to clear.
		if (HaveSource)
		{
			alSourceStop(Source);
			alSourcei(Source, AL_BUFFER, 0);
			alDeleteSources(1, &Source);
		}
		if (HaveBuffers)
			alDeleteBuffers(BLOCK_COUNT, Buffers);
		// Clears what deletion left, so a later call does not report it.
		if (HaveSource || HaveBuffers)
			alGetError();
		if (Decoder)
			Decoder->drop();
		Decoder = nullptr;
		Handlers.clear();
	}
	if (Context)
		Context->drop();
}

ALCcontext* CAudioSource::enterContext()
{
	ALCcontext* const context = Context ? Context->get() : nullptr;
	// Once the shared context is gone, its names went with it. They are zeroed without deletion,
	// so neither release nor the destructor touches them, and nothing sets Valid again.
	if (!context && (HaveSource || HaveBuffers))
	{
		HaveSource = HaveBuffers = false;
		Source = 0;
		for (ALuint& buffer : Buffers)
			buffer = 0;
		Valid = false;
	}
	return context;
}

bool CAudioSource::isValid()
{
	// Checked without the lock; an ended context makes it false even before a scope has reset
	// Valid.
	return Valid && Context && Context->get();
}

bool CAudioSource::checkError()
{
	const ALenum error = alGetError();
	if (error == AL_NO_ERROR)
		return false;
	// Out of memory is logged as critical, any other error as an error.
	if (error == AL_OUT_OF_MEMORY)
		getLogger()->logCritical(SENDER, "OpenAL Error: %s.", getALErrorText(error));
	else
		getLogger()->logError(SENDER, "OpenAL Error: %s.", getALErrorText(error));
	return true;
}

ALint CAudioSource::getState()
{
	CScope scope(*this);
	ALint state = 0;
	// Without a source the state stays 0, which matches no OpenAL state, so isPlaying, isPaused
	// and isStopped all answer false.
	if (HaveSource)
		alGetSourcei(Source, AL_SOURCE_STATE, &state);
	return state;
}

void CAudioSource::notify(EEvent event)
{
	CScope scope(*this);
	// A handler may unregister itself or another one: the walk goes over a
	// copy, and skips a handler that left the list meanwhile.
	const AudioVector<ISourceEventHandler*> handlers(Handlers.begin(), Handlers.end());
	for (ISourceEventHandler* handler : handlers)
	{
		if (std::find(Handlers.begin(), Handlers.end(), handler) == Handlers.end())
			continue;
		switch (event)
		{
		case EE_UPDATE:
			handler->onUpdate();
			break;
		case EE_RELEASE:
			handler->onRelease();
			break;
		case EE_PLAY:
			handler->onPlay();
			break;
		case EE_STOP:
			handler->onStop();
			break;
		case EE_PAUSE:
			handler->onPause();
			break;
		}
	}
}

bool CAudioSource::fillBuffer(ALuint buffer)
{
	if (!Decoder)
		return false;
	const AudioFormat format = Decoder->getFormat();
	// Whole sample frames only: OpenAL refuses a block that ends inside one,
	// and a decoder asked for less than a frame answers as if at the end.
	const int frame = getFrameSize(format);
	// For example, a 4096-byte block and a 6-byte frame give a capacity of 4092.
	const int capacity = BLOCK_SIZE - BLOCK_SIZE % frame;
	alignas(4) char block[BLOCK_SIZE];
	int collected = 0;
	irr::u64 errors = 0;
	bool rewound = false;
	int sinceRewind = 0;
	while (collected < capacity)
	{
		const int got = Decoder->read(block + collected, capacity - collected);
		if (got < 0)
		{
			++errors;
			getLogger()->logDebug(SENDER, "Decoder returned an error: %i (%llu of %llu)", got,
				static_cast<unsigned long long>(errors), static_cast<unsigned long long>(ReadErrors));
			// With ReadErrors at 0, the first error already stops the source. The flag stops play
			// and update from filling further buffers.
			if (errors >= ReadErrors)
			{
				stop();
				StoppedByErrors = true;
				break;
			}
			continue;
		}
		if (got == 0)
		{
			// A loop that found nothing since its rewind would spin forever.
			if (!Looping || (rewound && sinceRewind == 0))
				break;
			// Rewinds and keeps filling the same block, so a short loop repeats within one buffer.
			Decoder->setPosition(0, false);
			rewound = true;
			sinceRewind = 0;
			getLogger()->logDebug(SENDER, "Buffer looping.");
			continue;
		}
		// Clamps a decoder that claims more than it was asked for.
		const int taken = got > capacity - collected ? capacity - collected : got;
		// A partial frame only comes at the end of the data; it is left out,
		// and a loop over less than one frame has found nothing.
		const int whole = taken - taken % frame;
		// For example, 10 bytes with a 4-byte frame add 8; the 2 left over are overwritten by the
		// next read.
		collected += whole;
		sinceRewind += whole;
	}
	// When nothing was read, at the end of data or after errors, the buffer stays unfilled and is
	// not queued.
	if (collected == 0)
		return false;
	const int frequency = Decoder->getFrequency();
	getLogger()->logDebug(
		SENDER, "Buffered %i bytes of data into buffer %i at %i hz.", collected, static_cast<int>(buffer), frequency);
	alBufferData(buffer, toOpenALFormat(format), block, collected, frequency);
	return !checkError();
}

void CAudioSource::unqueueAll(bool checkEach)
{
	ALint queued = 0;
	alGetSourcei(Source, AL_BUFFERS_QUEUED, &queued);
	// Takes out as many buffers as were queued when asked, one at a time; with checkEach, each
	// failure is logged.
	for (ALint i = 0; i < queued; ++i)
	{
		ALuint buffer = 0;
		alSourceUnqueueBuffers(Source, 1, &buffer);
		if (checkEach)
			checkError();
	}
}

// Used when the source ran out by itself. Unlike stop, it leaves the OpenAL queue alone.
void CAudioSource::announceEnd()
{
	if (Decoder)
		Decoder->setPosition(0, false);
	getLogger()->logDebug(SENDER, "Source stopped.");
	notify(EE_STOP);
	LastState = AL_STOPPED;
}

bool CAudioSource::play()
{
	CScope scope(*this);
	if (!HaveSource)
		return false;
	const ALint state = getState();
	if (state == AL_PLAYING)
	{
		// A playing queue cannot be refilled: start over.
		stop();
	}
	else if (state == AL_STOPPED && LastState == AL_PLAYING)
	{
		// It ran out before the audio thread noticed; rewind as it would.
		announceEnd();
	}
	// A paused source resumes with its queue as it was. Any other source is emptied and refilled
	// from the decoder's current position.
	if (state != AL_PAUSED)
	{
		alSourcei(Source, AL_BUFFER, 0);
		checkError();
		StoppedByErrors = false;
		ALsizei filled = 0;
		// Successful fills pack Buffers from the front, so data for two blocks queues Buffers[0]
		// and Buffers[1]. A fill that fails at the end of data is tried again with the same buffer
		// and fails again.
		for (int i = 0; i < BLOCK_COUNT && !StoppedByErrors; ++i)
			if (fillBuffer(Buffers[filled]))
				++filled;
		alSourceQueueBuffers(Source, filled, Buffers);
		checkError();
	}
	// Plays even with nothing queued; update then finds it stopped with an empty queue and
	// announces the end.
	alSourcePlay(Source);
	checkError();
	getLogger()->logDebug(SENDER, "Source playing.");
	notify(EE_PLAY);
	LastState = AL_PLAYING;
	return true;
}

bool CAudioSource::play2d(const bool& toLoop)
{
	CScope scope(*this);
	alSourcei(Source, AL_SOURCE_RELATIVE, AL_TRUE);
	// Relative to the listener and at its place: a sound last played in 3D
	// must not stay panned.
	alSource3f(Source, AL_POSITION, 0.0f, 0.0f, 0.0f);
	alSource3f(Source, AL_VELOCITY, 0.0f, 0.0f, 0.0f);
	loop(toLoop);
	const bool started = play();
	checkError();
	return started;
}

bool CAudioSource::play3d(const CVector3& position, const float& strength, const bool& toLoop)
{
	CScope scope(*this);
	// Absolute coordinates, so the position set next is in the world.
	alSourcei(Source, AL_SOURCE_RELATIVE, AL_FALSE);
	setPosition(position);
	setStrength(strength);
	loop(toLoop);
	const bool started = play();
	checkError();
	return started;
}

void CAudioSource::pause()
{
	CScope scope(*this);
	alSourcePause(Source);
	checkError();
	getLogger()->logDebug(SENDER, "Source paused.");
	notify(EE_PAUSE);
	// With LastState paused, update skips refilling until play resumes the source.
	LastState = AL_PAUSED;
}

void CAudioSource::stop()
{
	CScope scope(*this);
	alSourceStop(Source);
	unqueueAll(false);
	// Rewinding here makes the next play start from the beginning.
	if (Decoder)
		Decoder->setPosition(0, false);
	checkError();
	getLogger()->logDebug(SENDER, "Source stopped.");
	notify(EE_STOP);
	LastState = AL_STOPPED;
}

void CAudioSource::loop(const bool& toLoop)
{
	CScope scope(*this);
	Looping = toLoop;
}

bool CAudioSource::seek(const float& seconds, bool relative)
{
	CScope scope(*this);
	// A decoder that cannot seek leaves the position unchanged, and the call answers false.
	if (Decoder && Decoder->isSeekable())
		return Decoder->seek(seconds, relative);
	return false;
}

// The decoder is the audio thread's while it refills, so even these
// questions wait for the lock.
float CAudioSource::getTotalTime()
{
	CScope scope(*this);
	return Decoder ? Decoder->getTotalTime() : 0.0f;
}

int CAudioSource::getTotalSize()
{
	CScope scope(*this);
	return Decoder ? Decoder->getTotalSize() : 0;
}

int CAudioSource::getCompressedSize()
{
	CScope scope(*this);
	return Decoder ? Decoder->getCompressedSize() : 0;
}

float CAudioSource::getCurrentTime()
{
	CScope scope(*this);
	return Decoder ? Decoder->getCurrentTime() : 0.0f;
}

int CAudioSource::getCurrentPosition()
{
	CScope scope(*this);
	return Decoder ? Decoder->getCurrentPosition() : 0;
}

int CAudioSource::getCurrentCompressedPosition()
{
	CScope scope(*this);
	return Decoder ? Decoder->getCurrentCompressedPosition() : 0;
}

bool CAudioSource::update()
{
	CScope scope(*this);
	// An invalid or released source has nothing to refill and answers true.
	if (!Valid)
		return true;
	// Only a playing source uses up blocks or stops by itself; the others
	// cost the audio thread nothing but this test.
	if (LastState != AL_PLAYING)
	{
		notify(EE_UPDATE);
		return true;
	}
	bool filled = true;
	ALint processed = 0;
	alGetSourcei(Source, AL_BUFFERS_PROCESSED, &processed);
	StoppedByErrors = false;
	// Each finished buffer is refilled and requeued, and one that gets no data stays off the
	// queue. The loop ends early once read errors have stopped the source. Two processed buffers
	// with data for only one more requeue one and return false.
	for (ALint i = 0; i < processed && !StoppedByErrors; ++i)
	{
		ALuint buffer = 0;
		alSourceUnqueueBuffers(Source, 1, &buffer);
		filled = fillBuffer(buffer);
		if (filled)
			alSourceQueueBuffers(Source, 1, &buffer);
		checkError();
	}
	notify(EE_UPDATE);

	const ALint state = getState();
	// Handlers run by notify may have stopped or paused the source, so LastState is tested again.
	if (state == AL_STOPPED && LastState != AL_STOPPED)
	{
		ALint queued = 0;
		alGetSourcei(Source, AL_BUFFERS_QUEUED, &queued);
		// Stopped with fresh blocks queued: the thread came too late and
		// OpenAL ran dry mid-sound. Go on rather than end it there.
		if (LastState == AL_PLAYING && queued > 0)
		{
			alSourcePlay(Source);
			checkError();
		}
		else
		{
			announceEnd();
		}
	}
	// Reports the last refill only; true when no buffer was processed.
	return filled;
}

void CAudioSource::release()
{
	CScope scope(*this);
	if (HaveSource)
	{
		alSourceStop(Source);
		unqueueAll(true);
		alDeleteSources(1, &Source);
	}
	if (HaveBuffers)
		alDeleteBuffers(BLOCK_COUNT, Buffers);
	checkError();
	// Cleared so the destructor does not delete the names again. The decoder and handlers stay,
	// and the source remains invalid.
	HaveSource = false;
	HaveBuffers = false;
	Valid = false;
	getLogger()->logDebug(SENDER, "Audio source released.");
	notify(EE_RELEASE);
}

bool CAudioSource::isPlaying()
{
	return getState() == AL_PLAYING;
}

bool CAudioSource::isPaused()
{
	return getState() == AL_PAUSED;
}

bool CAudioSource::isStopped()
{
	return getState() == AL_STOPPED;
}

void CAudioSource::setFloat(ALenum parameter, float value)
{
	CScope scope(*this);
	alSourcef(Source, parameter, value);
	checkError();
}

void CAudioSource::setVector(ALenum parameter, const CVector3& value)
{
	CScope scope(*this);
	alSource3f(Source, parameter, value.x, value.y, value.z);
	checkError();
}

float CAudioSource::getFloat(ALenum parameter)
{
	CScope scope(*this);
	ALfloat value = 0.0f;
	// There is no error check here; a refused query leaves the value at 0.
	alGetSourcef(Source, parameter, &value);
	return value;
}

CVector3 CAudioSource::getVector(ALenum parameter)
{
	CScope scope(*this);
	ALfloat value[3] = {0.0f, 0.0f, 0.0f};
	alGetSourcefv(Source, parameter, value);
	return CVector3(value[0], value[1], value[2]);
}

void CAudioSource::setPosition(const CVector3& position)
{
	setVector(AL_POSITION, position);
}
void CAudioSource::setVelocity(const CVector3& velocity)
{
	setVector(AL_VELOCITY, velocity);
}
void CAudioSource::setDirection(const CVector3& direction)
{
	setVector(AL_DIRECTION, direction);
}
void CAudioSource::setRolloffFactor(const float& rolloff)
{
	setFloat(AL_ROLLOFF_FACTOR, rolloff);
}
void CAudioSource::setStrength(const float& strength)
{
	// Strength is the inverse of rolloff: 2 gives 0.5, and 0 or less gives 0, which turns off
	// distance fading.
	setFloat(AL_ROLLOFF_FACTOR, strength > 0.0f ? 1.0f / strength : 0.0f);
}
void CAudioSource::setMinDistance(const float& distance)
{
	setFloat(AL_REFERENCE_DISTANCE, distance);
}
void CAudioSource::setMaxDistance(const float& distance)
{
	setFloat(AL_MAX_DISTANCE, distance);
}
void CAudioSource::setPitch(const float& pitch)
{
	setFloat(AL_PITCH, pitch);
}
void CAudioSource::setVolume(const float& volume)
{
	setFloat(AL_GAIN, volume);
}
void CAudioSource::setMinVolume(const float& volume)
{
	setFloat(AL_MIN_GAIN, volume);
}
void CAudioSource::setMaxVolume(const float& volume)
{
	setFloat(AL_MAX_GAIN, volume);
}
void CAudioSource::setInnerConeAngle(const float& angle)
{
	setFloat(AL_CONE_INNER_ANGLE, angle);
}
void CAudioSource::setOuterConeAngle(const float& angle)
{
	setFloat(AL_CONE_OUTER_ANGLE, angle);
}
void CAudioSource::setOuterConeVolume(const float& volume)
{
	setFloat(AL_CONE_OUTER_GAIN, volume);
}
void CAudioSource::setDopplerStrength(const float& strength)
{
	setFloat(SOURCE_DOPPLER_FACTOR, strength);
}
void CAudioSource::setDopplerVelocity(const CVector3& velocity)
{
	setVector(SOURCE_DOPPLER_VELOCITY, velocity);
}

void CAudioSource::move(const CVector3& position)
{
	CScope scope(*this);
	// Velocity is the step since the last position, per call: moving from (1,0,0) to (3,0,0) gives
	// (2,0,0).
	const CVector3 velocity = position - getVector(AL_POSITION);
	alSource3f(Source, AL_VELOCITY, velocity.x, velocity.y, velocity.z);
	alSource3f(Source, AL_POSITION, position.x, position.y, position.z);
	checkError();
}

CVector3 CAudioSource::getPosition()
{
	return getVector(AL_POSITION);
}
CVector3 CAudioSource::getVelocity()
{
	return getVector(AL_VELOCITY);
}
CVector3 CAudioSource::getDirection()
{
	return getVector(AL_DIRECTION);
}
float CAudioSource::getRolloffFactor()
{
	return getFloat(AL_ROLLOFF_FACTOR);
}
float CAudioSource::getStrength()
{
	const float rolloff = getRolloffFactor();
	// A rolloff of 0 reads as strength 0, matching what setStrength writes for a strength of 0 or
	// less.
	return rolloff > 0.0f ? 1.0f / rolloff : 0.0f;
}
float CAudioSource::getMinDistance()
{
	return getFloat(AL_REFERENCE_DISTANCE);
}
float CAudioSource::getMaxDistance()
{
	return getFloat(AL_MAX_DISTANCE);
}
float CAudioSource::getPitch()
{
	return getFloat(AL_PITCH);
}
float CAudioSource::getVolume()
{
	return getFloat(AL_GAIN);
}
float CAudioSource::getMinVolume()
{
	return getFloat(AL_MIN_GAIN);
}
float CAudioSource::getMaxVolume()
{
	return getFloat(AL_MAX_GAIN);
}
float CAudioSource::getInnerConeAngle()
{
	return getFloat(AL_CONE_INNER_ANGLE);
}
float CAudioSource::getOuterConeAngle()
{
	return getFloat(AL_CONE_OUTER_ANGLE);
}
float CAudioSource::getOuterConeVolume()
{
	return getFloat(AL_CONE_OUTER_GAIN);
}
float CAudioSource::getDopplerStrength()
{
	return getFloat(SOURCE_DOPPLER_FACTOR);
}
CVector3 CAudioSource::getDopplerVelocity()
{
	return getVector(SOURCE_DOPPLER_VELOCITY);
}

void CAudioSource::registerEventHandler(ISourceEventHandler* handler)
{
	CScope scope(*this);
	// A null handler is ignored. A repeated handler is listed again, so notify calls it once per
	// listing.
	if (handler)
		Handlers.push_back(handler);
}

void CAudioSource::unregisterEventHandler(ISourceEventHandler* handler)
{
	CScope scope(*this);
	if (handler)
		Handlers.remove(handler);
}

void CAudioSource::unregisterAllEventHandlers()
{
	CScope scope(*this);
	Handlers.clear();
}

} // namespace audio
} // namespace orv
