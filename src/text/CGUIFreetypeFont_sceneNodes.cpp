// Text in the 3D scene: one textured quad node per glyph, cut from the
// font's page textures.

#include <cwchar>
#include <utility>
#include <vector>

#include <IMeshManipulator.h>
#include <IMeshSceneNode.h>
#include <ISceneManager.h>
#include <ITexture.h>
#include <SMesh.h>
#include <SMeshBuffer.h>

#include "text/CGUIFreetypeFont.h"
#include "text/CGUIFreetypeGlyphPage.h"
#include "text/CodePoint.h"

namespace irr {
namespace gui {

namespace {

// One quad from (0, -1) to (1, 0), copied and scaled for every glyph. Made on
// first use, kept for the whole run.
scene::IMesh* unitQuadMesh()
{
	static scene::SMesh* mesh = 0;
	if (mesh)
		return mesh;
	scene::SMeshBuffer* buffer = new scene::SMeshBuffer();
	const video::SColor white(0xFFFFFFFF);
	const core::vector3df normal(0, 0, -1);
	buffer->Vertices.push_back(video::S3DVertex(core::vector3df(0, -1, 0), normal, white, core::vector2df(0, 1)));
	buffer->Vertices.push_back(video::S3DVertex(core::vector3df(1, -1, 0), normal, white, core::vector2df(1, 1)));
	buffer->Vertices.push_back(video::S3DVertex(core::vector3df(0, 0, 0), normal, white, core::vector2df(0, 0)));
	buffer->Vertices.push_back(video::S3DVertex(core::vector3df(1, 0, 0), normal, white, core::vector2df(1, 0)));
	for (u16 index : {0, 2, 3, 3, 1, 0})
		buffer->Indices.push_back(index);
	buffer->recalculateBoundingBox();
	mesh = new scene::SMesh();
	mesh->addMeshBuffer(buffer);
	mesh->recalculateBoundingBox();
	buffer->drop();
	return mesh;
}

bool isLineBreak(wchar_t c)
{
	return c == L'\r' || c == L'\n';
}

// The text of the line that starts at `start`.
core::stringw lineAt(const wchar_t* text, size_t length, size_t start)
{
	size_t end = start;
	while (end < length && !isLineBreak(text[end]))
		++end;
	return core::stringw(text + start, static_cast<u32>(end - start));
}

// Where the line that starts at `start` begins: at 0, or centred on the
// widest line of a text centred on 0.
s32 lineLeft(const CGUIFreetypeFont& font, const wchar_t* text, size_t length, size_t start, s32 textWidth, bool center)
{
	if (!center)
		return 0;
	const s32 lineWidth = static_cast<s32>(font.getDimension(lineAt(text, length, start).c_str()).Width);
	return -(textWidth / 2) + ((textWidth - lineWidth) >> 1);
}

// What every glyph node of one text is drawn with.
video::SMaterial glyphMaterial(bool transparent, const video::SColor& color)
{
	video::SMaterial material;
	material.MaterialType = transparent ? video::EMT_TRANSPARENT_ALPHA_CHANNEL : video::EMT_SOLID;
	material.MaterialTypeParam = 0.01f;
	material.DiffuseColor = color;
	material.ColorMaterial = video::ECM_NONE;
	material.Lighting = true;
	material.ZWriteEnable = false;
	material.NormalizeNormals = true;
	return material;
}

// A node of its own copy of the unit quad, of the glyph picture's size, its
// top-left corner at `position`; null when the scene manager makes none.
scene::IMeshSceneNode* addGlyphQuad(scene::ISceneManager* sceneManager, scene::ISceneNode* parent,
	const core::dimension2du& size, const core::vector3df& position, const video::SMaterial& material)
{
	scene::SMesh* copy = sceneManager->getMeshManipulator()->createMeshCopy(unitQuadMesh());
	sceneManager->getMeshManipulator()->scale(
		copy, core::vector3df(static_cast<f32>(size.Width), static_cast<f32>(size.Height), 1.f));
	scene::IMeshSceneNode* node = sceneManager->addMeshSceneNode(copy, parent, -1, position);
	copy->drop();
	if (!node)
		return 0;
	node->getMaterial(0) = material;
	node->setAutomaticCulling(scene::EAC_OFF);
	node->setIsDebugObject(true);
	return node;
}

// Shows the glyph picture at `source` of the page on the node's quad.
void textureGlyphQuad(scene::IMeshSceneNode* node, const core::recti& source, const CGUIFreetypeGlyphPage& page)
{
	// The page's planned size: a null driver's textures report none.
	const core::dimension2du& pageSize = page.getSize();
	const f32 left = source.UpperLeftCorner.X / static_cast<f32>(pageSize.Width);
	const f32 right = left + source.getWidth() / static_cast<f32>(pageSize.Width);
	const f32 top = source.UpperLeftCorner.Y / static_cast<f32>(pageSize.Height);
	const f32 bottom = top + source.getHeight() / static_cast<f32>(pageSize.Height);
	scene::IMeshBuffer* buffer = node->getMesh()->getMeshBuffer(0);
	video::S3DVertex* vertices = static_cast<video::S3DVertex*>(buffer->getVertices());
	vertices[0].TCoords.set(left, bottom);
	vertices[1].TCoords.set(right, bottom);
	vertices[2].TCoords.set(left, top);
	vertices[3].TCoords.set(right, top);
	node->setMaterialTexture(0, page.getTexture());
}

} // namespace

core::array<scene::ISceneNode*> CGUIFreetypeFont::createTextSceneNode(const wchar_t* text,
	scene::ISceneManager* sceneManager, scene::ISceneNode* parent, const video::SColor& color, bool center)
{
	core::array<scene::ISceneNode*> nodes;
	if (!Driver || !sceneManager || !text)
		return nodes;
	if (!parent)
		parent = sceneManager->addEmptySceneNode(0, -1);

	const size_t length = std::wcslen(text);
	const core::dimension2du extent = getDimension(text);
	const s32 textWidth = static_cast<s32>(extent.Width);
	core::vector2di pen(
		lineLeft(*this, text, length, 0, textWidth, center), center ? static_cast<s32>(extent.Height) / 2 : 0);
	const video::SMaterial material = glyphMaterial(Transparency, color);
	const s32 ascender = getAscender();
	// Each node's quad shows its glyph once the pages hold every glyph of the text.
	std::vector<std::pair<scene::IMeshSceneNode*, u32>> glyphNodes;
	core::uchar32_t previous = 0;
	for (size_t i = 0; i < length; ++i)
	{
		if (isLineBreak(text[i]))
		{
			if (text[i] == L'\r' && i + 1 < length && text[i + 1] == L'\n')
				++i;
			pen.Y -= ascender;
			pen.X = lineLeft(*this, text, length, i + 1, textWidth, center);
			previous = 0;
			continue;
		}
		const core::uchar32_t c = toCodePoint(text[i]);
		const SCharGlyph glyph = glyphOf(c);
		if (glyph.Index != 0)
		{
			pen += computeKerning(c, previous);
			const SGUIFreetypeGlyph& record = Glyphs[glyph.Index];
			const core::vector3df position(
				static_cast<f32>(pen.X + record.Offset.X), static_cast<f32>(pen.Y - (ascender - record.Offset.Y)), 0.f);
			const core::dimension2du size(record.SourceRect.getWidth(), record.SourceRect.getHeight());
			if (scene::IMeshSceneNode* node = addGlyphQuad(sceneManager, parent, size, position, material))
			{
				nodes.push_back(node);
				glyphNodes.push_back(std::make_pair(node, glyph.Index));
			}
		}
		pen.X += glyph.Width;
		previous = c;
	}

	uploadDirtyPages();
	for (const auto& glyphNode : glyphNodes)
	{
		const SGUIFreetypeGlyph& record = Glyphs[glyphNode.second];
		if (record.Loaded && record.PageIndex < Pages.size())
			textureGlyphQuad(glyphNode.first, record.SourceRect, *Pages[record.PageIndex]);
	}
	return nodes;
}

} // namespace gui
} // namespace irr
