#pragma once
// Pictures wait here for their textures, and each frame makes some of them.
// Decoding a 4096 x 4096 picture and uploading it costs a few hundred
// milliseconds on a software GL driver: a level that names eight of them
// made one frame of seconds. A waiting picture draws nothing, as a picture
// without textures does, until its turn comes; its nodes rebuild when its
// textures come (CImage::createTextures tells them).

#include <cstddef>
#include <deque>
#include <functional>

#include <irrTypes.h>

namespace orv {

class CImage;
struct SClientLimits;

class CPictureUploads
{
public:
	//! Spends EL_PICTURE_PIXELS_A_FRAME a frame.
	explicit CPictureUploads(const SClientLimits& limits);
	CPictureUploads(const CPictureUploads&) = delete;
	CPictureUploads& operator=(const CPictureUploads&) = delete;

	//! The image waits for its textures; the caller adds each image once
	//! (the engine, when its cache makes it).
	void add(CImage* image);
	//! The image waits no longer (its textures are made elsewhere, or it goes).
	void remove(CImage* image);
	bool isWaiting(const CImage* image) const;
	std::size_t waitingCount() const { return Waiting.size(); }
	//! Every image waits no longer: the cache that owns them lets them go.
	void clear() { Waiting.clear(); }

	//! One frame's turn: makes the textures of waiting images, first come
	//! first made, until their pixels reach the frame's pixels; at least one
	//! image a frame, so every one comes in turn. `made` hears of each
	//! image and whether its textures were made. Returns how many were made
	//! or failed this turn.
	std::size_t makeWaiting(const std::function<void(CImage*, bool)>& made);
	//! Pixels the last turn made (decoded and uploaded).
	irr::u64 getPixelsLastTurn() const { return PixelsLastTurn; }

private:
	irr::u64 PixelsAFrame;
	irr::u64 PixelsLastTurn = 0;
	std::deque<CImage*> Waiting;
};

} // namespace orv
