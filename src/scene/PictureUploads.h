#pragma once
// Pictures wait here for their textures, and each frame's turn makes some of
// them. A picture is made in two steps, each a unit of the frame's budget:
// decoding its file, then uploading the decoded pixels. A 4096 x 4096 PNG
// of noise took 630-730 ms of processor time to decode and 140-220 ms to
// upload on Mesa (670-760 ms on the software driver); made in one go, on top
// of a frame whose scripts had spent its budget, it made frames of 1.7-5 s. A waiting picture draws
// nothing, as a picture without textures does, until its turn comes; its
// nodes rebuild when its textures come (CImage::createTextures tells them).

#include <cstddef>
#include <deque>
#include <functional>

#include <irrTypes.h>

namespace irr::video {
class IImage;
}

namespace orv {

class CImage;
struct SClientLimits;

class CPictureUploads
{
public:
	//! Asked before each step; false ends the turn (the frame's budget is spent).
	typedef std::function<bool()> MayStep;
	//! Hears of each image made or failed, and whether its textures were made.
	typedef std::function<void(CImage*, bool)> Made;

	//! Spends EL_PICTURE_PIXELS_A_FRAME a turn.
	explicit CPictureUploads(const SClientLimits& limits);
	~CPictureUploads();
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
	void clear();

	//! One frame's turn: steps through the waiting images, first come first
	//! made, while `mayStep` lets them and the pixels made stay below the
	//! turn's; a turn's first picture is not held back by the pixels.
	//! Returns how many images were made or failed this turn.
	std::size_t makeWaiting(const MayStep& mayStep, const Made& made);
	//! Makes that waiting image now, its steps asked of `mayStep` as a
	//! turn's are; what it cannot start waits for the turns. Only one
	//! picture is held decoded between steps, the first in line: an image
	//! waits while another holds its decoded pixels. True once it is no
	//! longer waiting.
	bool makeNow(CImage* image, const MayStep& mayStep, const Made& made);
	//! Pixels the last turn uploaded (each decoded before, in it or earlier).
	irr::u64 getPixelsLastTurn() const { return PixelsLastTurn; }
	//! Whether the first in line holds its decoded pixels.
	bool holdsDecoded() const { return !Waiting.empty() && Waiting.front().Decoded; }

private:
	struct SWaiting
	{
		CImage* Image;
		irr::video::IImage* Decoded;
	};
	//! Decodes or uploads the first in line; the pixels uploaded, and
	//! whether the image is done (made or failed).
	irr::u64 step(const Made& made, bool& done);

	irr::u64 PixelsAFrame;
	irr::u64 PixelsLastTurn = 0;
	std::deque<SWaiting> Waiting;
};

} // namespace orv
