document.getElementById("root").textContent = "essai";
