/*
 * Collects the quads of image scene nodes during a scene render and draws them, far to near, in as
 * few merged draw calls as it can, within a per-frame time allowance. One batch is installed per
 * scene manager as its light manager and is driven by the manager's callbacks. OnPreRender resets
 * the frame and measures the view, and add records each visible quad with its depth, material and
 * estimated pixels. Each flush sorts what is held, leaves out the farthest quads the allowance
 * cannot pay for, and merges neighbouring quads of one material into calls of at most 65536
 * vertices. GUI drawing charges the same allowance through the takeScreen methods, and every cost
 * is in picoseconds.
 */
#include "scene/CImageBatch.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include <ICameraSceneNode.h>
#include <ISceneManager.h>
#include <IVideoDriver.h>
#include <SViewFrustum.h>

#include "base/Bound.h"
#include "base/ClientLimits.h"
#include "base/Refusal.h"
#include "scene/C2DImageSceneNode.h"

namespace orv {

namespace {

// 16-bit indices reach this many vertices.
const irr::u32 MAX_VERTICES = 0x10000;
// Two triangles per quad over its vertices 0 to 3; drawMerged offsets them by 4 for each further
// quad.
const irr::u16 QUAD_INDICES[6] = {0, 2, 1, 0, 3, 2};
// World units a quad may lie outside the view and still be drawn: the test
// only saves work, it never decides a pixel.
const irr::f32 VIEW_MARGIN = 1.0f;

std::map<const irr::scene::ISceneManager*, CImageBatch*>& installed()
{
	static std::map<const irr::scene::ISceneManager*, CImageBatch*> batches;
	return batches;
}

// When false, flush draws each quad in a call of its own.
bool enabled = true;

} // namespace

void CImageBatch::install(irr::scene::ISceneManager* manager, const SClientLimits& limits)
{
	if (!manager)
		return;
	// A second install only refreshes the costs of the existing batch.
	if (CImageBatch* batch = find(manager))
	{
		batch->takeCosts(limits);
		return;
	}
	// The reference from new is dropped once the manager holds the batch.
	CImageBatch* batch = new CImageBatch(manager, limits);
	manager->setLightManager(batch);
	batch->drop();
}

CImageBatch* CImageBatch::find(const irr::scene::ISceneManager* manager)
{
	const auto found = installed().find(manager);
	return found == installed().end() ? nullptr : found->second;
}

void CImageBatch::setEnabled(bool value)
{
	enabled = value;
}

CImageBatch::CImageBatch(irr::scene::ISceneManager* manager, const SClientLimits& limits) : Manager(manager)
{
	takeCosts(limits);
	installed()[manager] = this;
}

void CImageBatch::takeCosts(const SClientLimits& limits)
{
	// Milliseconds times 1e9 and nanoseconds times 1000 both give picoseconds, the unit of every
	// cost here: a 10 ms frame is 1e10.
	FrameCost = limits[EL_DRAW_FRAME_MS] * 1000000000ull;
	LateCost = limits[EL_DRAW_LATE_FRAME_MS] * 1000000000ull;
	FrameLengthMs = limits[EL_LONGEST_FRAME_MS];
	CallCost = limits[EL_DRAW_CALL_NANOSECONDS] * 1000;
	QuadCost = limits[EL_DRAW_QUAD_NANOSECONDS] * 1000;
	// The software renderers draw every pixel on the processor, opaque ones dearest.
	const irr::video::IVideoDriver* driver = Manager->getVideoDriver();
	const bool software = driver &&
		(driver->getDriverType() == irr::video::EDT_BURNINGSVIDEO ||
			driver->getDriverType() == irr::video::EDT_SOFTWARE);
	PixelCost = limits[software ? EL_DRAW_SOFTWARE_PIXEL_PICOSECONDS : EL_DRAW_PIXEL_PICOSECONDS];
}

CImageBatch::~CImageBatch()
{
	const auto found = installed().find(Manager);
	// Only its own entry is erased, since the manager may already map to another batch.
	if (found != installed().end() && found->second == this)
		installed().erase(found);
}

CImageBatch::SPlacedQuad::SPlacedQuad(const irr::core::matrix4& transform, const irr::video::S3DVertex* quad)
{
	for (int i = 0; i < 4; ++i)
	{
		vertices[i] = quad[i];
		transform.transformVect(vertices[i].Pos);
	}
}

irr::core::aabbox3df CImageBatch::SPlacedQuad::box() const
{
	irr::core::aabbox3df box(vertices[0].Pos);
	for (int i = 1; i < 4; ++i)
		box.addInternalPoint(vertices[i].Pos);
	return box;
}

bool CImageBatch::isInView(const irr::core::aabbox3df& box) const
{
	return box.MaxEdge.X >= View.MinEdge.X - VIEW_MARGIN && box.MinEdge.X <= View.MaxEdge.X + VIEW_MARGIN &&
		box.MaxEdge.Y >= View.MinEdge.Y - VIEW_MARGIN && box.MinEdge.Y <= View.MaxEdge.Y + VIEW_MARGIN &&
		box.MaxEdge.Z >= View.MinEdge.Z - VIEW_MARGIN && box.MinEdge.Z <= View.MaxEdge.Z + VIEW_MARGIN;
}

irr::u32 CImageBatch::pixelsOnScreen(irr::core::aabbox3df box) const
{
	// Only X and Y are clipped to the view; depth does not change the pixel count.
	if (HasView)
	{
		box.MinEdge.X = std::max(box.MinEdge.X, View.MinEdge.X);
		box.MinEdge.Y = std::max(box.MinEdge.Y, View.MinEdge.Y);
		box.MaxEdge.X = std::min(box.MaxEdge.X, View.MaxEdge.X);
		box.MaxEdge.Y = std::min(box.MaxEdge.Y, View.MaxEdge.Y);
	}
	// A turned quad fills less than its box: counting the box errs toward the frame.
	const double pixels = std::round(double(std::max(0.0f, box.MaxEdge.X - box.MinEdge.X)) * PixelsPerUnitX) *
		std::round(double(std::max(0.0f, box.MaxEdge.Y - box.MinEdge.Y)) * PixelsPerUnitY);
	// A count of 4e9 or more, or one that is not finite, saturates to the largest u32. Example: a
	// 10 x 5 unit box at 2 pixels per unit counts 20 * 10 = 200 pixels.
	return std::isfinite(pixels) && pixels < 4e9 ? static_cast<irr::u32>(pixels) : 0xFFFFFFFFu;
}

void CImageBatch::add(
	const irr::video::SMaterial& material, const irr::core::matrix4& transform, const irr::video::S3DVertex* quad)
{
	const SPlacedQuad placed(transform, quad);
	const irr::core::aabbox3df box = placed.box();
	// Quads wholly outside the view, beyond the margin, are never held or charged.
	if (HasView && !isInView(box))
		return;
	// A material is stored only when it differs from the last stored one, so a run of quads with
	// one material shares one index.
	if (Materials.empty() || Materials.back() != material)
		Materials.push_back(material);
	irr::core::vector3df centre;
	for (const irr::video::S3DVertex& vertex : placed.vertices)
		centre += vertex.Pos;
	centre *= 0.25f;
	// Depth is the centre's distance along the view direction. With no camera both vectors are
	// zero, so every depth is 0.
	Held.push_back({(centre - ViewOrigin).dotProduct(ViewDirection), static_cast<irr::u32>(Materials.size() - 1),
		static_cast<irr::u32>(Quads.size()), pixelsOnScreen(box)});
	Quads.push_back(placed);
}

void CImageBatch::flush()
{
	if (Held.empty())
		return;
	// Farthest first; the sort is stable, so quads of equal depth keep the order they were added
	// in.
	std::stable_sort(Held.begin(), Held.end(), [](const SHeld& a, const SHeld& b) { return a.depth > b.depth; });
	bool byClock = false;
	// Quads before `first` are the farthest ones the allowance cannot pay for.
	const std::size_t first = firstAffordable(allowance(byClock));
	if (first > 0)
		reportLeftOut("scene: drawing",
			"the farthest " + std::to_string(first) + " of a frame's " + std::to_string(Held.size()) +
				" picture pieces were not drawn",
			byClock);
	// Drawn and LeftOut count quads for the whole frame, across every flush.
	LeftOut += static_cast<irr::u32>(first);
	Drawn += static_cast<irr::u32>(Held.size() - first);
	for (std::size_t i = first; i < Held.size(); ++i)
	{
		const SHeld& held = Held[i];
		const irr::video::SMaterial& material = Materials[held.material];
		// A call ends when merging is off, when the material changes, or when four more vertices
		// would pass the 16-bit index range.
		if (!Vertices.empty() && (!enabled || material != Material || Vertices.size() + 4 > MAX_VERTICES))
			drawMerged();
		if (Vertices.empty())
			Material = material;
		for (const irr::video::S3DVertex& vertex : Quads[held.quad].vertices)
			Vertices.push_back(vertex);
	}
	drawMerged();
	Held.clear();
	Quads.clear();
	Materials.clear();
}

bool CImageBatch::takeScreenImage(irr::u64 pixels)
{
	return takeScreenQuads(1, 1, pixels, "gui: drawing", "a GUI image was not drawn");
}

bool CImageBatch::takeScreenGlyphs(irr::u64 glyphs, irr::u64 pixels)
{
	return takeScreenQuads(1, glyphs, pixels, "gui: text drawing", "glyphs of a text were not drawn");
}

bool CImageBatch::takeScreenFill(irr::u64 rectangles, irr::u64 pixels)
{
	// The skin draws each rectangle of a pane in a call of its own.
	return takeScreenQuads(
		rectangles, rectangles, pixels, "gui: fills", "a GUI background, border or pane was not drawn");
}

bool CImageBatch::takeScreenQuads(irr::u64 calls, irr::u64 quads, irr::u64 pixels, const char* kind, const char* what)
{
	// Example: 1 call, 1 quad and 1000 pixels cost CallCost + QuadCost + 1000 * PixelCost
	// picoseconds.
	const irr::u64 cost = calls * CallCost + quads * QuadCost + pixels * PixelCost;
	bool byClock = false;
	if (fitsWithin(Spent, cost, allowance(byClock)))
	{
		Spent += cost;
		Drawn += static_cast<irr::u32>(quads);
		return true;
	}
	LeftOut += static_cast<irr::u32>(quads);
	reportLeftOut(kind, what, byClock);
	return false;
}

irr::u64 CImageBatch::allowance(bool& byClock) const
{
	byClock = false;
	// Without a Room callback, only the frame's drawing budget applies.
	if (!Room)
		return FrameCost;
	const irr::u64 room = Room();
	// The time left in the frame is added to what was already spent, but the allowance is never
	// below LateCost. Example with FrameCost 1e10, LateCost 2e9, Spent 1e9 and room 3e9: byRoom is
	// 4e9, so the allowance is 4e9 and a refusal blames the clock.
	const irr::u64 byRoom = std::max(Spent + std::min(room, FrameCost), LateCost);
	byClock = byRoom < FrameCost;
	return std::min(byRoom, FrameCost);
}

void CImageBatch::reportLeftOut(const char* kind, const std::string& what, bool byClock) const
{
	reportRefusalOnce("core", kind,
		what +
			(byClock ? ": drawing them would take the frame past its " + std::to_string(FrameLengthMs) + " ms"
					 : ": drawing them would pass the " + std::to_string(FrameCost / 1000000000ull) +
						" ms a frame may spend drawing"));
}

std::size_t CImageBatch::firstAffordable(irr::u64 bound)
{
	// Walks from the nearest quad toward the farthest, paying for each until one does not fit;
	// with 5 quads held and room for 3, it returns 2.
	std::size_t first = Held.size();
	while (first > 0)
	{
		const SHeld& held = Held[first - 1];
		// Quads next to each other in depth order share a call when their materials are the same.
		const bool sharesCall = first < Held.size() && Materials[Held[first].material] == Materials[held.material];
		const irr::u64 cost = QuadCost + irr::u64(held.pixels) * PixelCost + (sharesCall ? 0 : CallCost);
		if (!fitsWithin(Spent, cost, bound))
			break;
		Spent += cost;
		--first;
	}
	return first;
}

void CImageBatch::drawMerged()
{
	if (Vertices.empty())
		return;
	if (irr::video::IVideoDriver* driver = Manager->getVideoDriver())
	{
		// Indices persist across calls and frames. Quad q always uses q*4 plus the pattern, so
		// only quads past those already indexed are added.
		for (irr::u32 q = Indices.size() / 6; q < Vertices.size() / 4; ++q)
			for (irr::u16 index : QUAD_INDICES)
				Indices.push_back(static_cast<irr::u16>(q * 4 + index));
		draw(driver, Material, Vertices.const_pointer(), Vertices.size(), Indices.const_pointer());
	}
	Vertices.set_used(0);
}

void CImageBatch::drawQuad(irr::video::IVideoDriver* driver, const irr::video::SMaterial& material,
	const irr::core::matrix4& transform, const irr::video::S3DVertex* quad)
{
	const SPlacedQuad placed(transform, quad);
	draw(driver, material, placed.vertices, 4, QUAD_INDICES);
}

void CImageBatch::draw(irr::video::IVideoDriver* driver, const irr::video::SMaterial& material,
	const irr::video::S3DVertex* vertices, irr::u32 vertexCount, const irr::u16* indices)
{
	driver->setMaterial(material);
	// SPlacedQuad has already placed the vertices in world coordinates, so the world transform is
	// reset to identity.
	driver->setTransform(irr::video::ETS_WORLD, irr::core::IdentityMatrix);
	// vertexCount / 2 is the triangle count, since four vertices per quad make two triangles.
	driver->drawVertexPrimitiveList(vertices, vertexCount, indices, vertexCount / 2, irr::video::EVT_STANDARD,
		irr::scene::EPT_TRIANGLES, irr::video::EIT_16BIT);
}

void CImageBatch::OnPreRender(irr::core::array<irr::scene::ISceneNode*>&)
{
	Held.clear();
	Quads.clear();
	Materials.clear();
	Vertices.set_used(0);
	Collecting = true;
	Spent = 0;
	Drawn = 0;
	LeftOut = 0;
	const irr::scene::ICameraSceneNode* camera = Manager->getActiveCamera();
	// The view box and the pixel scale come only from a camera with a frustum. Otherwise every
	// quad counts as in view, at one pixel per unit.
	HasView = camera && camera->getViewFrustum();
	PixelsPerUnitX = PixelsPerUnitY = 1.0f;
	if (HasView)
	{
		View = camera->getViewFrustum()->getBoundingBox();
		const irr::video::IVideoDriver* driver = Manager->getVideoDriver();
		const irr::core::dimension2du screen = driver ? driver->getCurrentRenderTargetSize()
													  : irr::core::dimension2du();
		const irr::f32 width = View.MaxEdge.X - View.MinEdge.X;
		const irr::f32 height = View.MaxEdge.Y - View.MinEdge.Y;
		// The camera is orthographic: its view's box is what the screen shows.
		if (width > 0.0f && height > 0.0f)
		{
			PixelsPerUnitX = screen.Width / width;
			PixelsPerUnitY = screen.Height / height;
		}
	}
	// Without a camera every quad has the same depth and keeps its place.
	ViewOrigin = camera ? camera->getAbsolutePosition() : irr::core::vector3df();
	ViewDirection = camera ? (camera->getTarget() - ViewOrigin).normalize() : irr::core::vector3df();
}

void CImageBatch::OnPostRender()
{
	flush();
	Collecting = false;
}

// Each render pass begins and ends with everything held drawn, so no merged call crosses passes.
void CImageBatch::OnRenderPassPreRender(irr::scene::E_SCENE_NODE_RENDER_PASS)
{
	flush();
}

void CImageBatch::OnRenderPassPostRender(irr::scene::E_SCENE_NODE_RENDER_PASS)
{
	flush();
}

void CImageBatch::OnNodePreRender(irr::scene::ISceneNode* node)
{
	// Whatever is not an image node drawing only its quads draws itself now,
	// behind what came before it.
	if (!node || node->getType() != C2DImageSceneNode::NODE_TYPE || (node->isDebugDataVisible() & irr::scene::EDS_BBOX))
		flush();
}

} // namespace orv
