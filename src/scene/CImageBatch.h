#pragma once
// Image nodes that the scene manager draws one after another with the same
// texture and material go to the driver in one call: ten thousand small quads
// cost about what one mesh of them costs. Installed as the scene manager's
// light manager, the batch hears of every node before it is drawn, of every
// render pass and of the end of the scene, and draws what it holds before
// anything else is drawn.
//
// The scene manager orders transparent nodes by their distance from the
// camera in all three axes, so a picture far to the side comes before a
// large one straight ahead even when it lies in front of it. A depth buffer
// hides that; the software renderer has none under an orthographic camera
// (every point has the same w) and painted such pictures over. So the held
// quads go to the driver farthest along the view first, and in the scene
// manager's order where their depth is the same.
//
// What a frame draws has a price: every draw call, every quad and every pixel
// a quad covers on the screen, at the ledger's measured costs. A level that
// piles tens of thousands of pictures inside the window made frames of
// seconds; the quads that would take a frame past its drawing time are the
// farthest ones, and they wait for a frame that has room for them.

// Declares the render passes and the node that the light manager's header
// uses without including them.
#include <ISceneManager.h>
#include <ILightManager.h>
#include <S3DVertex.h>
#include <SMaterial.h>
#include <irrArray.h>
#include <matrix4.h>

#include <cstddef>
#include <string>
#include <functional>
#include <vector>

namespace orv {

struct SClientLimits;

//! Collects the quads of image nodes while a scene is drawn.
/** Reference counted; the scene manager holds it from install on. The
    vertices are taken to the world by each node's transform when they are
    handed over and drawn with the world transform left as identity; a node
    drawn by itself goes the same way, so batched or not, the driver meets
    the same numbers. */
class CImageBatch : public irr::scene::ILightManager
{
	// Four vertices of a quad, taken to the world by the node's transform.
	struct SPlacedQuad
	{
		SPlacedQuad(const irr::core::matrix4& transform, const irr::video::S3DVertex* quad);
		irr::core::aabbox3df box() const;
		irr::video::S3DVertex vertices[4];
	};

public:
	//! Makes the batch of the scene manager and installs it as its light
	//! manager; the scene manager's reference is the only one. A batch
	//! installed already takes the drawing bound of the new limits.
	static void install(irr::scene::ISceneManager* manager, const SClientLimits& limits);
	//! The batch installed for the scene manager; null when none is.
	static CImageBatch* find(const irr::scene::ISceneManager* manager);
	//! On by default. Off, every held quad goes to the driver by itself, in
	//! the same order: the picture to compare a batched one with.
	static void setEnabled(bool enabled);

	~CImageBatch() override;

	//! True while a scene is drawn: quads handed over now are drawn later.
	bool isCollecting() const { return Collecting; }
	//! Adds a quad of four vertices in mesh-buffer order (right-bottom,
	//! right-top, left-top, left-bottom), in the node's own space, drawn under
	//! the material. A quad that lies wholly outside the camera's view is left out.
	void add(
		const irr::video::SMaterial& material, const irr::core::matrix4& transform, const irr::video::S3DVertex* quad);
	//! Draws and forgets what is held, farthest first; the farthest quads
	//! that the frame's drawing time has no room for are not drawn.
	void flush();

	//! Picoseconds the frame's clock leaves for drawing, read as the frame
	//! draws; the most a u64 holds when the clock bounds nothing.
	typedef std::function<irr::u64()> RoomClock;
	//! The frame's drawing takes no more than the clock leaves, and at least
	//! EL_DRAW_LATE_FRAME_MS of it, within its drawing time. Without one
	//! (null), only the drawing time bounds it.
	void setRoomClock(RoomClock room) { Room = std::move(room); }

	//! A picture drawn flat on the screen after the scene (a GUI image)
	//! that covers `pixels` of it: takes a call and a quad from what the
	//! frame may spend drawing; false, taking nothing and saying so once a
	//! session, when the frame has no room for it.
	bool takeScreenImage(irr::u64 pixels);
	//! The same for `glyphs` of a text drawn in one call, covering `pixels`.
	bool takeScreenGlyphs(irr::u64 glyphs, irr::u64 pixels);
	//! The same for a fill of the GUI's skin: `rectangles` drawn a call
	//! each, covering `pixels`.
	bool takeScreenFill(irr::u64 rectangles, irr::u64 pixels);

	//! Quads and screen images drawn, and those left out for the frame's
	//! drawing time, in the frame drawn last (or the one being drawn).
	irr::u32 getDrawnLastFrame() const { return Drawn; }
	irr::u32 getLeftOutLastFrame() const { return LeftOut; }

	//! Draws one quad at once, placed and drawn exactly as a batch places and
	//! draws it: a node that draws itself looks as it would in a batch.
	static void drawQuad(irr::video::IVideoDriver* driver, const irr::video::SMaterial& material,
		const irr::core::matrix4& transform, const irr::video::S3DVertex* quad);

	void OnPreRender(irr::core::array<irr::scene::ISceneNode*>& lightList) override;
	void OnPostRender() override;
	void OnRenderPassPreRender(irr::scene::E_SCENE_NODE_RENDER_PASS renderPass) override;
	void OnRenderPassPostRender(irr::scene::E_SCENE_NODE_RENDER_PASS renderPass) override;
	void OnNodePreRender(irr::scene::ISceneNode* node) override;
	void OnNodePostRender(irr::scene::ISceneNode* node) override {}

private:
	CImageBatch(irr::scene::ISceneManager* manager, const SClientLimits& limits);
	void takeCosts(const SClientLimits& limits);
	bool isInView(const irr::core::aabbox3df& box) const;
	// The screen's pixels the box covers within the view.
	irr::u32 pixelsOnScreen(irr::core::aabbox3df box) const;
	// What the frame may have spent drawing once this is drawn, read now:
	// its drawing time, or what the clock leaves it when that is less.
	irr::u64 allowance(bool& byClock) const;
	// The first held quad, in depth order, that the frame's drawing time
	// has room for along with all nearer ones.
	std::size_t firstAffordable(irr::u64 bound);
	// The console's line, once a session for the kind, for what the bound left out.
	void reportLeftOut(const char* kind, const std::string& what, bool byClock) const;
	// Takes a call of `quads` quads covering `pixels` drawn flat on the
	// screen, or reports `what` as `kind` once and answers false.
	bool takeScreenQuads(irr::u64 calls, irr::u64 quads, irr::u64 pixels, const char* kind, const char* what);
	void drawMerged();
	static void draw(irr::video::IVideoDriver* driver, const irr::video::SMaterial& material,
		const irr::video::S3DVertex* vertices, irr::u32 vertexCount, const irr::u16* indices);

	// A held quad: where it lies along the view, which material it has and
	// the screen's pixels its box covers.
	struct SHeld
	{
		irr::f32 depth;
		irr::u32 material;
		irr::u32 quad;
		irr::u32 pixels;
	};

	irr::scene::ISceneManager* Manager;
	// What add was given since the last flush, in the order it came.
	std::vector<SPlacedQuad> Quads;
	std::vector<SHeld> Held;
	std::vector<irr::video::SMaterial> Materials;
	// One draw call's worth: quads of one material, next to each other in depth order.
	irr::video::SMaterial Material;
	irr::core::array<irr::video::S3DVertex> Vertices;
	irr::core::array<irr::u16> Indices;
	// The camera's place and the way it looks, taken when the scene starts.
	irr::core::vector3df ViewOrigin;
	irr::core::vector3df ViewDirection;
	// The camera's view in world units, taken when the scene starts.
	irr::core::aabbox3df View;
	bool HasView = false;
	bool Collecting = false;
	// Screen pixels to a world unit, along each axis, while the scene is drawn.
	irr::f32 PixelsPerUnitX = 1.0f;
	irr::f32 PixelsPerUnitY = 1.0f;

	// The drawing bound, in picoseconds: a frame's time, and the measured
	// cost of a draw call, a quad and a covered pixel.
	irr::u64 FrameCost = 0;
	irr::u64 LateCost = 0;
	RoomClock Room;
	// The longest frame, in milliseconds, that the clock's room comes from.
	irr::u64 FrameLengthMs = 0;
	irr::u64 CallCost = 0;
	irr::u64 QuadCost = 0;
	irr::u64 PixelCost = 0;
	// Spent since the frame began.
	irr::u64 Spent = 0;
	irr::u32 Drawn = 0;
	irr::u32 LeftOut = 0;
};

} // namespace orv
