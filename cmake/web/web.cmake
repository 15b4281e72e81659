# The browser build (emcmake): SDL2, SDL2_mixer, SDL2_ttf and FreeType come
# as static libraries from GAME_WEB_PREFIX (scripts/web-thirdparty.sh), linked
# by path. Emscripten's own ports are never asked for: they download.
set(GAME_WEB_PREFIX "" CACHE PATH "Where scripts/web-thirdparty.sh installed the web libraries")
if(NOT EXISTS "${GAME_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "GAME_WEB_PREFIX must name the folder scripts/web-thirdparty.sh printed")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH "${GAME_WEB_PREFIX}")

add_library(web_sdl INTERFACE)
# Plain -I, searched before emscripten's own SDL 1 headers, which emcc adds.
target_include_directories(web_sdl INTERFACE
  "${GAME_WEB_PREFIX}/include/SDL2" "${GAME_WEB_PREFIX}/include/freetype2" "${GAME_WEB_PREFIX}/include")
target_link_libraries(web_sdl INTERFACE
  "${GAME_WEB_PREFIX}/lib/libSDL2_ttf.a" "${GAME_WEB_PREFIX}/lib/libfreetype.a"
  "${GAME_WEB_PREFIX}/lib/libSDL2_mixer.a" "${GAME_WEB_PREFIX}/lib/libSDL2.a")
# SDL2 built outside the ports needs these two library functions kept. They
# are read from a file, out of the shell's reach ("$" would be expanded).
file(WRITE ${CMAKE_BINARY_DIR}/sdl2-library-funcs.json "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
target_link_options(web_sdl INTERFACE
  "SHELL:-s DEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/sdl2-library-funcs.json")

# The page: index.html and page.js beside game.js, game.wasm and game.data,
# which packs the assets and the credits' font.
function(game_web_page target)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME game SUFFIX ".js")
  set(font "${PROJECT_SOURCE_DIR}/../fonts-missing")
  foreach(candidate /usr/share/fonts/truetype/liberation2/LiberationSerif-BoldItalic.ttf
                    /usr/share/fonts/truetype/liberation/LiberationSerif-BoldItalic.ttf)
    if(EXISTS ${candidate})
      set(font ${candidate})
      break()
    endif()
  endforeach()
  if(NOT EXISTS ${font})
    message(FATAL_ERROR "Liberation Serif Bold Italic not found: install fonts-liberation2")
  endif()
  set(licence /usr/share/doc/fonts-liberation2/copyright)
  set(page ${CMAKE_BINARY_DIR}/page)
  file(MAKE_DIRECTORY ${page}/fonts)
  configure_file(${font} ${page}/fonts/LiberationSerif-BoldItalic.ttf COPYONLY)
  if(EXISTS ${licence})
    configure_file(${licence} ${page}/fonts/LICENSE-LiberationSerif.txt COPYONLY)
  endif()
  foreach(file index.html page.js)
    configure_file(${PROJECT_SOURCE_DIR}/platform/os/web/${file} ${CMAKE_BINARY_DIR}/${file} COPYONLY)
  endforeach()
  configure_file(${PROJECT_SOURCE_DIR}/assets/icons/game-32.png ${CMAKE_BINARY_DIR}/icon.png COPYONLY)
  set(assets ${PROJECT_SOURCE_DIR}/assets)
  target_link_options(${target} PRIVATE
    "SHELL:-s ALLOW_MEMORY_GROWTH=1" "SHELL:-s EXIT_RUNTIME=0"
    "SHELL:-s EXPORTED_RUNTIME_METHODS=[FS]"
    "SHELL:--preload-file ${assets}/pictures@/assets/pictures"
    "SHELL:--preload-file ${assets}/buttons@/assets/buttons"
    "SHELL:--preload-file ${assets}/sounds@/assets/sounds"
    "SHELL:--preload-file ${assets}/levels@/assets/levels"
    "SHELL:--preload-file ${page}/fonts@/fonts")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
    ${PROJECT_SOURCE_DIR}/platform/os/web/index.html ${PROJECT_SOURCE_DIR}/platform/os/web/page.js)
endfunction()
