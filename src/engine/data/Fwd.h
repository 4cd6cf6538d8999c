/*
 * Forward declarations of the data layer's types, so headers can name them in pointers, references
 * and signatures without including their definitions.
 */
#pragma once

namespace engine {
class TypeRegistry;
class TypeInfo;
struct FieldInfo;
struct OperationInfo;
template <class T>
class TypeBuilder;
template <class T, class Enable>
struct FieldCodec;
class DecodeContext;
class EncodeContext;
class CloneContext;
class AssetDatabase;
template <class T>
class AssetRef;
class SceneLoader;
class SceneManager;
class AsyncLoad;
class Layers;
template <class T>
class Result;
}  // namespace engine
