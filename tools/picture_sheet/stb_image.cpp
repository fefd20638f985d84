// stb_image's implementation, compiled once, for reading the docs' pictures back.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>
